// One line of the phrase store read as a record: a depth prefix of "_", the key, "^", then
// answers each ended by ";". Lines that every reader passes over (empty, no "^" after the first
// character, nothing between the prefix and the first "^") parse as no record.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace besedka {

struct Record {
  int depth = 0;              // the number of "_" that begin the line
  std::string_view key;       // the text between the prefix and the first "^"
  std::string_view full_key;  // the whole text before that "^", prefix included
  std::string_view line;      // the whole line
  size_t caret = 0;           // position of that "^" in the line

  // Something follows the "^" and a ";" follows it: the record has at least one answer.
  bool HasAnswer() const;
  // The number of ";" in the line: the number of answers.
  int AnswerCount() const;
  // Answer k, from 1 to AnswerCount(): the text after its delimiter (the "^" for answer 1, the
  // (k-1)-th ";" of the line otherwise) up to the next ";".
  std::string_view Answer(int k) const;
  // The answers as an edit of the record sees them: the texts after "^", each up to its ";".
  // Text after the last ";" is not an answer. For a regular line these are Answer(1) to
  // Answer(AnswerCount()).
  std::vector<std::string_view> Answers() const;
};

std::optional<Record> ParseRecord(std::string_view line);

}  // namespace besedka
