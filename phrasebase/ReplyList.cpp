/*
 * Answers how often a text occurs, by scanning the list or, after KeepCounts(), from a map that
 * Append() keeps in step.
 */
#include "phrasebase/ReplyList.h"

namespace besedka {

int ReplyList::Occurrences(std::string_view text) const {
  if (counted_) {
    const auto it = counts_.find(std::string(text));
    return it == counts_.end() ? 0 : it->second;
  }
  int count = 0;
  for (const std::string& entry : list_.entries()) count += entry == text ? 1 : 0;
  return count;
}

void ReplyList::Append(std::string_view text) {
  // Counting from the old size covers whatever the list really added.
  const int first_new = list_.Count();
  list_.Append(text);
  if (!counted_) return;
  for (int i = first_new; i < list_.Count(); ++i) ++counts_[list_.Get(i)];
}

void ReplyList::KeepCounts() {
  // Clearing first keeps a repeated call from doubling the counts.
  counts_.clear();
  for (const std::string& entry : list_.entries()) ++counts_[entry];
  counted_ = true;
}

}  // namespace besedka
