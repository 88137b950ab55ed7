// Lines typed at a terminal, edited through libedit: arrow keys, Home and End, Backspace over
// any character, and the lines typed before on Up and Down. Ctrl+D sends a half-typed line as
// Enter does and ends the input on an empty one. What the chat writes while a line is being
// typed (an idle remark) goes above it, and the line is drawn again below.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "ui/console/LineReader.h"

typedef struct editline EditLine;
typedef struct historyW HistoryW;

namespace besedka {

class EditLineReader final : public LineReader {
 public:
  // Edits on the terminal of standard input and standard output. Takes the locale's character
  // type, or C.UTF-8 when that is not UTF-8, since the chat speaks UTF-8.
  explicit EditLineReader(const char* program_name);
  ~EditLineReader() override;
  EditLineReader(const EditLineReader&) = delete;
  EditLineReader& operator=(const EditLineReader&) = delete;

  // Whether libedit could be set up on the terminal; only then may lines be read.
  bool ready() const { return editor_ != nullptr; }
  std::optional<std::string> ReadLine(IdleSchedule& idle) override;

  // The streams the chat writes its output and errors to, which keep a line being typed whole.
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Whether standard input and output are the terminal this reader edits on.
  static bool Available();

 private:
  class GuardedBuffer;
  static int GetChar(EditLine* editor, wchar_t* c);
  int NextChar(wchar_t* c);
  int ReadByte();
  // Clears the line being typed before the first write that interrupts it.
  void BeforeOutput();

  EditLine* editor_ = nullptr;
  HistoryW* history_ = nullptr;
  std::unique_ptr<GuardedBuffer> out_buffer_, err_buffer_;
  std::ostream out_, err_;
  IdleSchedule* idle_ = nullptr;  // while a line is being read
  bool interrupted_ = false;
  std::optional<InputError> error_;
};

}  // namespace besedka
