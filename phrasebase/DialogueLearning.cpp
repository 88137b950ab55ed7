#include "phrasebase/DialogueLearning.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "phrasebase/Record.h"
#include "text/UpperCyrillic.h"

namespace besedka {

void DialogueLearner::Line(std::string_view shown) {
  ++lines_;
  if (lines_ > 1) {
    // The pair (line n-1, line n): odd n-1 belongs to the first chain, even to the second.
    const std::size_t from = lines_ - 1;
    const std::string key = UpperCyrillic(previous_);
    if (from % 2 == 1) {
      const std::size_t depth = (from - 1) / 2;
      if (depth == 0) {
        WriteHead(key, shown);
      } else {
        Write(std::string(depth, '_') + key + "^" + std::string(shown) + ";");
      }
    } else {
      const std::size_t depth = from / 2 - 1;
      if (depth == 0) {
        second_head_key_ = key;
        second_head_answer_ = shown;
      } else {
        second_.push_back(std::string(depth, '_') + key + "^" + std::string(shown) + ";");
      }
    }
  }
  previous_ = shown;
}

void DialogueLearner::End() {
  // Only a run of three lines or more has a second chain.
  if (!second_head_key_.empty()) {
    WriteHead(second_head_key_, second_head_answer_);
    for (std::string& record : second_) Write(std::move(record));
  }
  second_.clear();
  second_head_key_.clear();
  second_head_answer_.clear();
  previous_.clear();
  lines_ = 0;
}

void DialogueLearner::Write(std::string text) {
  store_.Append(text);
  store_.SaveChanges();
  ++records_;
}

void DialogueLearner::WriteHead(const std::string& key, std::string_view answer) {
  store_.Refresh();
  const int index = store_.FirstWithWholeKey(key);
  if (index < 0) {
    Write(key + "^" + std::string(answer) + ";");
    return;
  }
  std::string line = store_.Line(index);
  const std::optional<Record> record = ParseRecord(line);
  const std::vector<std::string_view> answers =
      record ? record->Answers() : std::vector<std::string_view>{};
  const bool known = std::find(answers.begin(), answers.end(), answer) != answers.end();
  if (!known) line += std::string(answer) + ";";
  // Moved even when it knew the answer: the chain that follows belongs right after it.
  store_.Remove(index);
  store_.Append(line);
  store_.SaveChanges();
  if (!known) ++records_;
}

}  // namespace besedka
