// One conversational turn, from the sent phrase to the shown reply: normalisation, the fixed
// order of checks (repetition, rude words, human topic, long input, the phrase base), the
// fallback and learning, the output and the farewell check. The send handler is one call of it;
// the training tool runs it too, over the phrase base held in memory.
#pragma once

#include <string>
#include <string_view>

#include "engine/ChatState.h"
#include "engine/TurnHost.h"
#include "phrasebase/PhraseBase.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

// How a turn found its reply.
enum class TurnOutcome {
  kNoPhrase,      // an empty exchange text: nothing to answer
  kRefused,       // a reserved character: the input guard refused the phrase
  kRepetition,    // "Base\Povtor.Dat"
  kRudeWord,      // "Base\X.Dat"
  kLongInput,     // "Base\BigString.Dat"
  kKeySearch,     // a top-level key of the phrase store
  kContinuation,  // the next record down the open chain
  kHumanTopic,    // no answer, and the last utterance repeated
  kFallback,      // a stock reply of "Base\W1.Dat" or "Base\W2.Dat"
};
// How many outcomes there are, for a tally indexed by them.
inline constexpr int kTurnOutcomes = static_cast<int>(TurnOutcome::kFallback) + 1;

// Runs one turn over `base` and says how it found its reply. A file that cannot be read or
// written ends the turn at that point with a FileError, which propagates to the caller; what the
// turn did before stays done.
TurnOutcome RunTurn(ChatState& state, TurnHost& host, PhraseBase& base, Random& random);

// The phrase base on disk, as the windows and the terminal chat keep it.
struct TurnContext {
  const WorkFolder& folder;
  PhraseStore& store;
  Random& random;
};
TurnOutcome RunTurn(ChatState& state, TurnHost& host, const TurnContext& context);

// The phrase as the dialogue view shows it: first letter capitalised when it is a Russian
// lower-case letter, and end punctuation fixed ("," becomes ".", "!?." stay, else "." appended).
std::string ShownForm(std::string_view phrase);

// Whether a text holds one of the characters that structure the phrase store: "^", "_", ";".
bool HoldsReservedCharacter(std::string_view text);

}  // namespace besedka
