#include "ui/console/tool/StoreGrammar.h"

#include <algorithm>

#include "engine/PhraseIntake.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

// The first reserved character a part holds, or 0.
char ReservedIn(std::string_view part) {
  const std::size_t at = FindReservedCharacter(part);
  return at == std::string_view::npos ? '\0' : part[at];
}

std::string Named(char reserved, const char* where) {
  return Fill(Tr(where), {std::string(1, reserved)});
}

}  // namespace

std::string IrregularReason(std::string_view line) {
  if (line.empty()) return Tr("empty line");
  const std::size_t depth = std::min(line.find_first_not_of('_'), line.size());
  // The readers take the first "^" after the line's first character as the end of the key.
  const std::size_t caret = line.find('^', 1);
  if (caret == std::string_view::npos) return Tr("no \"^\" after the first character");
  if (caret <= depth) return Tr("no key between the depth prefix and \"^\"");
  if (const char reserved = ReservedIn(line.substr(depth, caret - depth))) {
    return Named(reserved, N_("\"%s\" inside the key"));
  }
  std::size_t start = caret + 1;
  while (start < line.size()) {
    const std::size_t end = line.find(';', start);
    if (end == std::string_view::npos) return Tr("text after the last \";\" is not an answer");
    const std::string_view answer = line.substr(start, end - start);
    if (answer.empty()) return Tr("an empty answer");
    if (const char reserved = ReservedIn(answer))
      return Named(reserved, N_("\"%s\" inside an answer"));
    start = end + 1;
  }
  return {};
}

RecordParts SplitRecord(std::string_view line) {
  RecordParts parts;
  const std::size_t depth = line.find_first_not_of('_');
  const std::size_t caret = line.find('^', depth);
  parts.depth = static_cast<int>(depth);
  parts.key = line.substr(depth, caret - depth);
  std::size_t start = caret + 1;
  while (start < line.size()) {
    const std::size_t end = line.find(';', start);
    parts.answers.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinRecord(int depth, std::string_view key,
                       const std::vector<std::string_view>& answers) {
  std::string line(static_cast<std::size_t>(depth), '_');
  line += key;
  line += '^';
  for (const std::string_view answer : answers) {
    line += answer;
    line += ';';
  }
  return line;
}

}  // namespace besedka
