// SubRip subtitles (.srt): cues of a number, a time line "00:01:02,500 --> 00:01:04,000" and
// the lines of text, each cue ended by an empty line. Each cue's text is one turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace besedka {

// A line of digits only: a cue's number.
bool IsCueNumber(std::string_view line);

struct CueTiming {
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
};
// A cue's time line; empty when the line is not one.
std::optional<CueTiming> ParseCueTiming(std::string_view line);

// A cue's text without its markup: tags such as <i>, </b>, <font color="...">, and style
// overrides in braces such as {\an8}.
std::string WithoutMarkup(std::string_view text);

}  // namespace besedka
