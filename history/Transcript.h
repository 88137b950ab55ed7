// The hidden plain transcript of the current dialogue: "USER:     " and "CPU:     " lines, one
// pair per completed turn. It lives in memory only and reaches disk only inside a log record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "phrasebase/PhraseList.h"

namespace besedka {

class Transcript {
 public:
  // The entry of the user's phrase as the view showed it, and of the bot's reply.
  static std::string UserEntry(std::string_view shown_phrase);
  static std::string CpuEntry(std::string_view reply);
  // The reply an entry of the bot holds; nothing for the user's entries and any other line.
  static std::optional<std::string_view> ReplyOf(std::string_view entry);

  // A text with line breaks becomes several lines, as in the dialogue view.
  void AppendUser(std::string_view shown_phrase);
  void AppendCpu(std::string_view reply);
  void Append(std::string_view line) { lines_.Append(line); }
  // Removes the last line; nothing when empty.
  void RemoveLast() { lines_.Remove(lines_.Count() - 1); }
  void Clear() { lines_.Clear(); }

  const PhraseList& lines() const { return lines_; }

 private:
  static constexpr std::string_view kUserLabel = "USER:     ";
  static constexpr std::string_view kCpuLabel = "CPU:     ";

  PhraseList lines_;
};

}  // namespace besedka
