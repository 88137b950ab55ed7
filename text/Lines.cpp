/*
 * Gathers the lines ForEachLine visits into a vector, valid only while the text's bytes live.
 */
#include "text/Lines.h"

namespace besedka {

std::vector<std::string_view> LinesOf(std::string_view text, LineBreaks breaks) {
  std::vector<std::string_view> lines;
  ForEachLine(
      text, [&lines](std::string_view line) { lines.push_back(line); }, breaks);
  return lines;
}

}  // namespace besedka
