// One conversational turn, from the sent phrase to the shown reply: normalisation, the fixed
// order of checks (repetition, rude words, human topic, long input, the phrase base), the
// fallback and learning, the output and the farewell check. The send handler is one call of it.
#pragma once

#include <string>
#include <string_view>

#include "engine/ChatState.h"
#include "engine/TurnHost.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

struct TurnContext {
  const WorkFolder& folder;
  PhraseStore& store;
  Random& random;
};

// Runs one turn on the phrase TakePhrase makes of the mode's text: a phrase refused there is
// handed back to the host (RefuseReservedInput, RefuseEmptyInput) and no turn runs. A file that
// cannot be read or written ends the turn at that point with a FileError, which propagates to the
// caller; what the turn did before stays done.
void RunTurn(ChatState& state, TurnHost& host, const TurnContext& context);

// The phrase as the dialogue view shows it: first letter capitalised when it is a Russian
// lower-case letter, and end punctuation fixed ("," becomes ".", "!?." stay, else "." appended).
std::string ShownForm(std::string_view phrase);

}  // namespace besedka
