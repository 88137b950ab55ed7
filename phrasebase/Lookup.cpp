#include "phrasebase/Lookup.h"

#include <optional>

#include "phrasebase/Record.h"

namespace besedka {

namespace {

// Every answer of the record is equally likely; the record has at least one.
std::string ChooseAnswer(const Record& record, Random& random) {
  const int number = random.RandomBelow(record.AnswerCount()) + 1;
  return std::string(record.Answer(number));
}

Answered Answer(StoreAccess& store, Random& random, Answered answered, int line,
                ChainPosition chain, std::string& reply) {
  const std::optional<Record> record = ParseRecord(store.Line(line));
  reply = ChooseAnswer(*record, random);
  chain.depth += 1;
  chain.line = line;
  return answered;
}

// The top-level keys in file order. The key compared is the whole text before "^", prefix
// included, so a record of depth 1 or more never occurs in a typed phrase. The store's index
// answers as that walk would, without visiting the records that cannot occur in the phrase.
Answered SearchKeys(StoreAccess& store, Random& random, std::string_view input_upper,
                    ChainPosition chain, std::string& reply) {
  store.Refresh();
  const int index = store.FirstAnsweringKeyIn(input_upper);
  if (index < 0) return Answered::kNone;
  return Answer(store, random, Answered::kByKey, index, chain, reply);
}

// Follows the chain from the record answered last: among the records after it, up to the next
// line that does not begin with "_", only those exactly as deep as the chain may answer. The
// store is brought up to date once for the whole walk: within one turn nothing else runs.
Answered Continue(StoreAccess& store, Random& random, std::string_view input_upper,
                  ChainPosition chain, std::string& reply) {
  chain.line = store.RefreshKeeping(chain.line);
  const StoreAccess::ChainStep step = store.FollowChain(chain.line, chain.depth, input_upper);
  chain.line = step.line;
  if (step.found) return Answer(store, random, Answered::kDownTheChain, step.line, chain, reply);
  chain.depth = 0;
  return SearchKeys(store, random, input_upper, chain, reply);
}

}  // namespace

Answered LookUpPhrase(StoreAccess& store, Random& random, std::string_view input_upper,
                      ChainPosition chain, std::string& reply) {
  if (chain.depth > 0) return Continue(store, random, input_upper, chain, reply);
  return SearchKeys(store, random, input_upper, chain, reply);
}

}  // namespace besedka
