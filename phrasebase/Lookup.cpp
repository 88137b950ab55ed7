#include "phrasebase/Lookup.h"

#include <string>

#include "engine/ContainsFragment.h"
#include "phrasebase/Record.h"

namespace besedka {

namespace {

// Every answer of the record is equally likely; the record has at least one.
std::string ChooseAnswer(const Record& record, Random& random) {
  const int number = random.RandomBelow(record.AnswerCount()) + 1;
  return std::string(record.Answer(number));
}

// The top-level keys in file order. The key compared is the whole text before "^", prefix
// included, so a record of depth 1 or more never occurs in a typed phrase.
bool SearchKeys(ChatState& state, PhraseStore& store, Random& random) {
  const PhraseList& list = store.Current();
  for (int index = 1; index < list.Count(); ++index) {
    const std::optional<Record> record = ParseRecord(list.Get(index));
    if (!record || !record->HasAnswer()) continue;
    if (ContainsFragment(state.InputUpper, record->full_key)) {
      state.Reply = ChooseAnswer(*record, random);
      state.ContextDepth += 1;
      state.ContextLine = index;
      return true;
    }
  }
  return false;
}

// Follows the chain from the record answered last: among the records after it, up to the next
// line that does not begin with "_", only those exactly ContextDepth deep may answer.
bool Continue(ChatState& state, PhraseStore& store, Random& random) {
  for (;;) {
    state.ContextLine += 1;
    // Read before every record: another copy of the program may have saved meanwhile.
    const PhraseList& list = store.Current();
    if (state.ContextLine >= list.Count()) break;
    const std::string& line = list.Get(state.ContextLine);
    if (line.empty()) continue;
    if (line.front() != '_') break;
    const std::optional<Record> record = ParseRecord(line);
    if (!record) continue;
    if (record->depth != state.ContextDepth || !record->HasAnswer()) continue;
    if (ContainsFragment(state.InputUpper, record->key)) {
      state.Reply = ChooseAnswer(*record, random);
      state.ContextDepth += 1;
      return true;
    }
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
