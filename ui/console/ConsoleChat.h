// The terminal chat (`besedka --console`): the same turn, idle remarks, new dialogue, undo and
// exit as the windows, over a line-based text stream. Lines come in as UTF-8; every line the
// dialogue view receives goes out as UTF-8, except the echo of the user's own phrase. Service
// messages and errors go to the error stream; the chat goes on after them. The store, the state
// and the saves are those of the ChatSession the chat runs on.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/IdleTick.h"
#include "engine/TurnHost.h"
#include "history/Clock.h"
#include "history/IdleRemarks.h"
#include "phrasebase/PhraseList.h"
#include "session/ChatSession.h"
#include "text/Random.h"
#include "ui/console/LineReader.h"

namespace besedka {

class ConsoleChat final : public TurnHost, public IdleRemarkHost {
 public:
  // The chat runs on `session`, which outlives it.
  ConsoleChat(ChatSession& session, Random& random, const Clock& clock, std::ostream& out,
              std::ostream& err);

  // The loading step: reads the phrase store and reports the number of learned phrases.
  void LoadStore();
  // One line of input, UTF-8, with or without its line break: a command or a phrase to send.
  void HandleLine(std::string_view utf8_line);
  // One tick of the idle timer.
  void IdleTimerTick();
  // The exit command: writes the log record and ends the chat; on failure reports and goes on.
  void Exit();
  bool finished() const { return finished_; }
  // Waits for every save still being written and reports how they ended: the chat's last act,
  // whatever ended it.
  void FinishSaves();

  // Reads lines from `reader` until its end or the end of the chat, with an idle tick every
  // `tick`, all on this one thread. Runs the loading step first and waits for the saves last.
  // A byte readable on `stop_fd` (when not -1) ends the chat as the end of input does. Returns
  // the exit status: 1 when the input cannot be read.
  int Run(LineReader& reader, std::chrono::milliseconds tick, int stop_fd = -1);
  // The same on the lines of a pipe or file.
  int Run(int input_fd, std::chrono::milliseconds tick, int stop_fd = -1);

  const PhraseList& view() const { return view_; }

  // TurnHost
  Mode CurrentMode() const override { return Mode::kCpuUser; }
  std::string InputLine() const override { return input_line_; }
  std::string ExchangeText() const override { return {}; }
  int ViewLineCount() const override { return view_.Count(); }
  std::string ViewLine(int i) const override { return view_.Get(i); }
  void AppendToView(const std::string& text, const LineLook& look) override;
  LineLook UserLook() const override { return {}; }
  LineLook ReplyLook() const override { return {}; }
  void AppendToTranscript(const std::string& line) override { session_.transcript().Append(line); }
  void SetCursors(Cursor) override {}
  void PlayCue(Cue) override {}
  void ClearInput() override { input_line_.clear(); }
  // The terminal has no self-talk mode, so a turn never publishes.
  void PublishReply(const std::string&) override {}
  void StartFarewellClose() override { farewell_ = true; }
  void RefuseReservedInput() override;
  void RefuseEmptyInput() override;

  // IdleRemarkHost
  void AppendRemarkLine(const std::string& remark) override;

 private:
  int ReadLines(LineReader& reader, IdleSchedule& idle);
  void Send(std::string phrase);
  void NewDialogue();
  void Undo();
  void PrintHelp();
  // Writes the view's lines from `first` on, unless they are the echo of the user's phrase.
  void Show(int first);
  // The outcomes of the saves written since the last call: a file's failure streak prints one
  // line.
  void ReportSaves();
  // A phrase file found damaged, told once (ChatSession::TakeDamage).
  void TellDamage();

  ChatSession& session_;
  Random& random_;
  const Clock& clock_;
  std::ostream& out_;
  std::ostream& err_;

  PhraseList view_;
  std::string input_line_;
  // The line being sent held control characters besides those the intake makes spaces.
  bool typed_control_ = false;
  bool echo_pending_ = false;  // the next append of the running turn is the user's own phrase
  bool farewell_ = false;
  bool finished_ = false;
};

// `besedka --console`: the chat in the current folder on standard input and output.
int RunConsoleChat(Random& random, std::chrono::milliseconds tick);

}  // namespace besedka
