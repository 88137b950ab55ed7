// The entries of a flat phrase file as a turn reads them: drawn from by position, and asked how
// often a text stands among them. A list read for one use counts by a walk; a list held for many
// turns keeps a count of each entry, so that asking costs a hash lookup however long it grows.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "phrasebase/PhraseList.h"

namespace besedka {

class ReplyList {
 public:
  ReplyList() = default;
  explicit ReplyList(PhraseList list) : list_(std::move(list)) {}

  const PhraseList& list() const { return list_; }
  int Count() const { return list_.Count(); }
  const std::string& Get(int i) const { return list_.Get(i); }
  // How many entries equal `text`.
  int Occurrences(std::string_view text) const;
  // As PhraseList::Append.
  void Append(std::string_view text);
  // Counts every entry now and keeps the counts through later appends.
  void KeepCounts();

 private:
  PhraseList list_;
  bool counted_ = false;
  std::unordered_map<std::string, int> counts_;
};

}  // namespace besedka
