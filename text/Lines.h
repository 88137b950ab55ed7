// Splitting a text into lines, the one way the program does it: a multi-line text box's way
// (CR LF, LF or a lone CR each end a line) or, for text the user hands in from this system's
// files, LF and CR LF only.
#pragma once

#include <string_view>
#include <vector>

namespace besedka {

enum class LineBreaks {
  kAny,       // CR LF, LF, or a lone CR
  kLineFeed,  // LF or CR LF; a CR elsewhere than at a line's end is part of the line
};

// Calls `line(std::string_view)` with each line of `text` in order, without its break. A break
// at the very end starts no further line; an empty text has no line.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& line, LineBreaks breaks = LineBreaks::kAny) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* stop = p;
    if (breaks == LineBreaks::kAny) {
      while (stop < end && *stop != '\r' && *stop != '\n') ++stop;
    } else {
      while (stop < end && *stop != '\n') ++stop;
    }
    std::size_t length = static_cast<std::size_t>(stop - p);
    if (breaks == LineBreaks::kLineFeed && length > 0 && p[length - 1] == '\r') --length;
    line(std::string_view(p, length));
    if (stop == end) break;
    p = stop + ((*stop == '\r' && stop + 1 < end && stop[1] == '\n') ? 2 : 1);
  }
}

// The lines of `text` as ForEachLine gives them; they point into `text`.
std::vector<std::string_view> LinesOf(std::string_view text, LineBreaks breaks = LineBreaks::kAny);

}  // namespace besedka
