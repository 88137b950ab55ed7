// The self-talk mode: the exchange buffer that holds the other copy's last reply (or this copy's
// own), the exchange file it is read from and written to, and the texts of the mode switch.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "appearance/LineLook.h"
#include "selftalk/EditorSettings.h"
#include "selftalk/ExchangePath.h"
#include "selftalk/Mode.h"

namespace besedka {

// The colour of the mode switch's service lines.
inline constexpr Rgb kServiceLineColor{0, 128, 128};

// What a mode switch shows; the texts are code page 1251. Only the Cpu\User switch adds an empty
// line after its service line.
struct ModeSwitch {
  Mode mode;
  const std::string& status_text;   // the status bar's third panel
  const std::string& service_line;  // appended to the dialogue view, never to the transcript
  bool empty_line_after;
};
ModeSwitch ModeSwitchTo(Mode mode);

class SelfTalk {
 public:
  // Every copy reads here, whatever its write path.
  static constexpr std::string_view kReadPath = "D:\\Txt.Dat";

  explicit SelfTalk(ExchangePaths paths);

  // The Editor's path field (code page 1251), in force from the moment it is typed.
  void SetWritePath(std::string text) { write_path_ = std::move(text); }
  const std::string& write_path() const { return write_path_; }

  // An exchange tick begins here: the read file's whole text becomes the buffer. Throws
  // FileError::CannotOpen, and the buffer keeps what it held; a file of more than
  // kLargestExchangeFile bytes is no reply and is not read.
  void Receive();

  // The buffer's whole text, the phrase of a Cpu\Cpu turn: line breaks as CR LF, a final one
  // when the file had it. Empty until the first exchange or reply.
  const std::string& Text() const { return text_; }

  // A Cpu\Cpu turn's reply: the buffer becomes that one line, then it is written to the write
  // path as the reply followed by CR LF. Throws FileError::CannotCreate (an empty path too); the
  // buffer holds the reply even then.
  void Publish(std::string_view reply);

  // Where the two paths lead on this system (for messages and tests); nothing when a drive path
  // has no data home to map into.
  std::optional<std::filesystem::path> ReadFile() const { return paths_.Resolve(kReadPath); }
  std::optional<std::filesystem::path> WriteFile() const { return paths_.Resolve(write_path_); }

 private:
  ExchangePaths paths_;
  std::string write_path_{kDefaultExchangePath};
  std::string text_;
};

}  // namespace besedka
