#include "phrasebase/Lookup.h"

#include <string>

#include "phrasebase/Record.h"
#include "text/ContainsFragment.h"

namespace besedka {

namespace {

// Every answer of the record is equally likely; the record has at least one.
std::string ChooseAnswer(const Record& record, Random& random) {
  const int number = random.RandomBelow(record.AnswerCount()) + 1;
  return std::string(record.Answer(number));
}

// The top-level keys in file order. The key compared is the whole text before "^", prefix
// included, so a record of depth 1 or more never occurs in a typed phrase. The store's index
// answers as that walk would, without visiting the records that cannot occur in the phrase.
bool SearchKeys(ChatState& state, PhraseStore& store, Random& random) {
  const PhraseList& list = store.Current();
  const int index = store.FirstAnsweringKeyIn(state.InputUpper);
  if (index < 0) return false;
  const std::optional<Record> record = ParseRecord(list.Get(index));
  state.Reply = ChooseAnswer(*record, random);
  state.ContextDepth += 1;
  state.ContextLine = index;
  return true;
}

// Follows the chain from the record answered last: among the records after it, up to the next
// line that does not begin with "_", only those exactly ContextDepth deep may answer. The store
// is validated against the file once for the whole walk: within one turn nothing else runs.
bool Continue(ChatState& state, PhraseStore& store, Random& random) {
  const PhraseList& list = store.Current();
  const PhraseStore::ChainStep step =
      store.FollowChain(state.ContextLine, state.ContextDepth, state.InputUpper);
  state.ContextLine = step.line;
  if (step.found) {
    const std::optional<Record> record = ParseRecord(list.Get(step.line));
    state.Reply = ChooseAnswer(*record, random);
    state.ContextDepth += 1;
    return true;
  }
  state.ContextDepth = 0;
  return SearchKeys(state, store, random);
}

}  // namespace

bool LookUpPhrase(ChatState& state, PhraseStore& store, Random& random) {
  if (state.ContextDepth > 0) return Continue(state, store, random);
  return SearchKeys(state, store, random);
}

}  // namespace besedka
