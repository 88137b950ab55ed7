/*
 * Parses a store line into views, copying nothing, so the line's text must outlive the Record and
 * the answers taken from it.
 */
#include "phrasebase/Record.h"

#include <algorithm>

namespace besedka {

bool Record::HasAnswer() const { return line.find(';', caret + 1) != std::string_view::npos; }

int Record::AnswerCount() const { return static_cast<int>(std::ranges::count(line, ';')); }

std::string_view Record::Answer(int k) const {
  if (k < 1 || k > AnswerCount()) return {};
  size_t start = caret + 1;
  // Answer k >= 2 starts after the (k-1)-th ";" of the whole line, not of the text after "^".
  if (k >= 2) {
    // A ";" inside the key counts too: in "a;b^c;d;" answer 1 is "c" but answer 2 is "b^c", while
    // Answers() gives "c" and "d".
    start = 0;
    for (int seen = 0; seen < k - 1; ++seen) start = line.find(';', start) + 1;
  }
  const size_t end = line.find(';', start);
  if (end == std::string_view::npos) return {};
  return line.substr(start, end - start);
}

std::vector<std::string_view> Record::Answers() const {
  std::vector<std::string_view> answers;
  std::size_t start = caret + 1;
  for (std::size_t end; (end = line.find(';', start)) != std::string_view::npos; start = end + 1) {
    answers.push_back(line.substr(start, end - start));
  }
  return answers;
}

std::optional<Record> ParseRecord(std::string_view line) {
  if (line.empty()) return std::nullopt;
  // In a line of "_" alone the search finds nothing, and min turns npos into the line's length.
  const size_t depth = std::min(line.find_first_not_of('_'), line.size());
  // Searching from 1 leaves a leading "^" in the key: "^a^b;" has the key "^a".
  const size_t caret = line.find('^', 1);
  if (caret == std::string_view::npos || caret <= depth) return std::nullopt;
  Record record;
  record.depth = static_cast<int>(depth);
  record.key = line.substr(depth, caret - depth);
  record.full_key = line.substr(0, caret);
  record.line = line;
  record.caret = caret;
  return record;
}

}  // namespace besedka
