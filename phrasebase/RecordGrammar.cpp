/*
 * Checks, splits and builds record lines. CheckRecord() and SplitRecord() both start from the
 * lenient ParseRecord(); the check then applies the stricter rules and reports the first one
 * broken. JoinRecord() puts parts back into a line without checking them, so reserved characters
 * have to be ruled out beforehand.
 */
#include "phrasebase/RecordGrammar.h"

#include <algorithm>
#include <optional>

#include "phrasebase/Record.h"

namespace besedka {
namespace {

RecordCheck Broken(Irregularity irregularity, char reserved = '\0') {
  return {.irregularity = irregularity, .reserved = reserved};
}

// The first reserved character a part holds, or 0.
char ReservedIn(std::string_view part) {
  const std::size_t at = FindReservedCharacter(part);
  return at == std::string_view::npos ? '\0' : part[at];
}

}  // namespace

bool IsReservedCharacter(char c) { return kReservedCharacters.find(c) != std::string_view::npos; }

std::size_t FindReservedCharacter(std::string_view text) {
  return text.find_first_of(kReservedCharacters);
}

bool HoldsReservedCharacter(std::string_view text) {
  return FindReservedCharacter(text) != std::string_view::npos;
}

bool IsControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool HoldsControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlByte);
}

RecordCheck CheckRecord(std::string_view line) {
  const std::optional<Record> record = ParseRecord(line);
  if (!record) {
    if (line.empty()) return Broken(Irregularity::kEmptyLine);
    // The readers take the first "^" after the line's first character as the end of the key.
    if (line.find('^', 1) == std::string_view::npos) return Broken(Irregularity::kNoCaret);
    return Broken(Irregularity::kNoKey);
  }
  if (const char reserved = ReservedIn(record->key)) {
    return Broken(Irregularity::kReservedInKey, reserved);
  }
  // For "_ab^x;y;" the caret is at 3, so the answers are "x" at 4 and "y" at 6, and start ends at
  // 8, the line's size. "ab^" skips the loop and is regular without answers.
  std::size_t start = record->caret + 1;
  while (start < line.size()) {
    const std::size_t end = line.find(';', start);
    if (end == std::string_view::npos) return Broken(Irregularity::kTextAfterLastAnswer);
    const std::string_view answer = line.substr(start, end - start);
    if (answer.empty()) return Broken(Irregularity::kEmptyAnswer);
    // The answer was cut at the first ";", so only "^" or "_" can be found here.
    if (const char reserved = ReservedIn(answer)) {
      return Broken(Irregularity::kReservedInAnswer, reserved);
    }
    start = end + 1;
  }
  return {};
}

// An unparsable line gives depth 0, an empty key and no answers. The parts are views, so the text
// they point to must outlive them.
RecordParts SplitRecord(std::string_view line) {
  const std::optional<Record> record = ParseRecord(line);
  if (!record) return {};
  return {.depth = record->depth, .key = record->key, .answers = record->Answers()};
}

// The depth must not be negative, as it becomes an unsigned length. Depth 1, key "ab" and answers
// "x", "y" give "_ab^x;y;".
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
