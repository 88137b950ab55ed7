/*
 * Labels each line with its speaker and finds replies again by that label alone.
 */
#include "history/Transcript.h"

#include <string>

namespace besedka {

std::string Transcript::UserEntry(std::string_view shown_phrase) {
  return std::string(kUserLabel) + std::string(shown_phrase);
}

std::string Transcript::CpuEntry(std::string_view reply) {
  return std::string(kCpuLabel) + std::string(reply);
}

std::optional<std::string_view> Transcript::ReplyOf(std::string_view entry) {
  // The result is a view into `entry` and must not outlive its text; a bare label gives an empty
  // reply, not nullopt.
  if (!entry.starts_with(kCpuLabel)) return std::nullopt;
  return entry.substr(kCpuLabel.size());
}

void Transcript::AppendUser(std::string_view shown_phrase) {
  lines_.Append(UserEntry(shown_phrase));
}

void Transcript::AppendCpu(std::string_view reply) { lines_.Append(CpuEntry(reply)); }

}  // namespace besedka
