// The turns of an exported chat: consecutive messages of one sender are one turn (joined by a
// space), and a silence longer than the gap, or a new chat, ends the dialogue. Shared by the
// Telegram and the WhatsApp readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/console/tool/TurnSource.h"

namespace besedka {

class ChatTurns {
 public:
  // `gap_seconds`: the longest silence inside a dialogue; `longest`: a turn longer than this is
  // not kept (reported too long).
  ChatTurns(TurnSink& sink, std::int64_t gap_seconds, std::size_t longest)
      : sink_(sink), gap_(gap_seconds), longest_(longest) {}

  // A message of `sender` at `time` (seconds; empty when unknown), from `line` of the file.
  void Message(std::string_view sender, std::optional<std::int64_t> time, std::string_view text,
               std::size_t line);
  // More text of the last message (a continuation line).
  void Continue(std::string_view text);
  // A new chat starts at `line`: the dialogue before it ends.
  void NewChat(std::size_t line);
  // The end of the file: the last turn is given.
  void Finish();

 private:
  void Add(std::string_view text);
  void Flush();

  TurnSink& sink_;
  std::int64_t gap_;
  std::size_t longest_;
  bool open_ = false;  // a turn is being gathered
  bool any_ = false;   // a turn was given since the last break
  std::string sender_;
  std::optional<std::int64_t> last_time_;
  InputLine turn_;
};

}  // namespace besedka

namespace besedka {

// Seconds since 1970-01-01 00:00 of a date and time of the proleptic Gregorian calendar; empty
// when it is no such date or time.
std::optional<std::int64_t> CivilSeconds(int year, int month, int day, int hour, int minute,
                                         int second);

}  // namespace besedka
