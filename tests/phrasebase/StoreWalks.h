// The walks over a store's lines in file order that the index and the held store must agree
// with: the plainest reading of the searches, record by record from line 1.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "phrasebase/StoreIndex.h"
#include "text/ContainsFragment.h"

namespace besedka::testing {

template <typename Matches>
int WalkFirst(const std::vector<std::string>& lines, const Matches& matches) {
  for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
    const auto record = ParseRecord(lines[static_cast<std::size_t>(i)]);
    if (record && matches(*record)) return i;
  }
  return -1;
}

inline int WalkKeySearch(const std::vector<std::string>& lines, std::string_view text) {
  return WalkFirst(lines, [text](const Record& record) {
    return record.HasAnswer() && ContainsFragment(text, record.full_key);
  });
}

inline StoreIndex::ChainStep WalkChain(const std::vector<std::string>& lines, int context_line,
                                       int depth, std::string_view text) {
  const PhraseList list(lines);
  for (int line = context_line + 1;; ++line) {
    if (line >= list.Count()) return {false, line};
    const std::string& entry = list.Get(line);
    if (entry.empty()) continue;
    if (entry.front() != '_') return {false, line};
    const auto record = ParseRecord(entry);
    if (!record || record->depth != depth || !record->HasAnswer()) continue;
    if (ContainsFragment(text, record->key)) return {true, line};
  }
}

}  // namespace besedka::testing
