// One conversational turn, from the sent phrase to the shown reply: normalisation, the fixed
// order of checks (repetition, rude words, human topic, long input, the phrase base), the
// fallback and learning, the output and the farewell check. The send handler is one call of it;
// the training tool runs it too, over the phrase base held in memory.
#pragma once

#include <string>
#include <string_view>

#include "engine/ChatState.h"
#include "engine/TurnHost.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/HeldReplyFile.h"
#include "phrasebase/PhraseBase.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

// How a turn found its reply.
enum class TurnOutcome {
  kNoPhrase,      // nothing left once control characters are gone: nothing to answer
  kRefused,       // a reserved character: the phrase was refused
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

// Runs one turn over `base` on the phrase TakePhrase makes of the mode's text, and says how it
// found its reply. A phrase refused there is handed back to the host (RefuseReservedInput:
// kRefused; RefuseEmptyInput, for an input line only: kNoPhrase) and no turn runs. A file that
// cannot be read or written ends the turn at that point with a FileError, which propagates to the
// caller; what the turn did before stays done.
TurnOutcome RunTurn(ChatState& state, TurnHost& host, PhraseBase& base, Random& random);

// The phrase base on disk, as the windows and the terminal chat keep it.
struct TurnContext {
  const WorkFolder& folder;
  PhraseStore& store;
  Random& random;
  // Where the fallback files' saves go; the store's go to its own writer. None: written at once.
  BackgroundSaves* saves = nullptr;
  // The fallback files as the chat holds them. None: read at each use and saved whole.
  FallbackFiles* fallbacks = nullptr;
};
// Saves left to a writer start as the turn ends, however it ends; their failures are the
// writer's to report.
TurnOutcome RunTurn(ChatState& state, TurnHost& host, const TurnContext& context);

// The phrase as the dialogue view shows it: first letter capitalised when it is a Russian
// lower-case letter, and end punctuation fixed ("," becomes ".", "!?." stay, else "." appended).
std::string ShownForm(std::string_view phrase);

}  // namespace besedka
