#include "phrasebase/Learning.h"

#include <string>

#include "text/UpperCyrillic.h"

namespace besedka {

void Learn(ChatState& state, PhraseStore& store, const LearnInput& input) {
  const std::string new_key = UpperCyrillic(input.key_candidate);
  store.Current();
  // The phrase as received already stands as a whole key (prefix included), answered or not.
  if (store.FirstWithWholeKey(state.InputUpper) >= 0) return;

  // A dialogue's first phrase starts a new chain; every later one goes one level deeper.
  if (input.view_line_count <= 2) {
    state.DepthPrefix.clear();
  } else {
    state.DepthPrefix += '_';
  }

  store.Append(state.DepthPrefix + new_key + "^");
  store.SaveChanges();

  if (state.PrevReplyUpper.empty()) return;

  // Read again: unless another copy saved meanwhile, this is the file just written.
  const PhraseList& list = store.Current();
  // The first record whose key, without its prefix, is the previous reply.
  const int index = store.FirstWithKey(state.PrevReplyUpper);
  if (index < 0) return;
  // The record that gains an answer moves to the end of the file.
  const std::string line = list.Get(index);
  store.Remove(index);
  store.Append(line + input.shown_phrase + ";");
  store.SaveChanges();
}

}  // namespace besedka
