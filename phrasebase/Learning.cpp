#include "phrasebase/Learning.h"

#include <optional>

#include "engine/UpperCyrillic.h"
#include "phrasebase/Record.h"

namespace besedka {

namespace {

// The phrase as received already stands as a whole key (prefix included), answered or not.
bool IsKnownKey(const PhraseList& list, const std::string& input_upper) {
  for (int index = 1; index < list.Count(); ++index) {
    const std::optional<Record> record = ParseRecord(list.Get(index));
    if (record && record->full_key == input_upper) return true;
  }
  return false;
}

// The first record whose key, without its prefix, is the previous reply; -1 when none is.
int FindReplyRecord(const PhraseList& list, const std::string& prev_reply_upper) {
  for (int index = 1; index < list.Count(); ++index) {
    const std::optional<Record> record = ParseRecord(list.Get(index));
    if (record && record->key == prev_reply_upper) return index;
  }
  return -1;
}

}  // namespace

void Learn(ChatState& state, PhraseStore& store, const LearnInput& input) {
  const std::string new_key = UpperCyrillic(input.key_candidate);
  PhraseList list = store.Current();
  if (IsKnownKey(list, state.InputUpper)) return;

  // A dialogue's first phrase starts a new chain; every later one goes one level deeper.
  if (input.view_line_count <= 2) {
    state.DepthPrefix.clear();
  } else {
    state.DepthPrefix += '_';
  }

  list.Append(state.DepthPrefix + new_key + "^");
  store.Save(list);

  if (state.PrevReplyUpper.empty()) return;

  list = store.Current();
  const int index = FindReplyRecord(list, state.PrevReplyUpper);
  if (index < 0) return;
  // The record that gains an answer moves to the end of the file.
  const std::string line = list.Get(index);
  list.Remove(index);
  list.Append(line + input.shown_phrase + ";");
  store.Save(list);
}

}  // namespace besedka
