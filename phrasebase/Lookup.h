// The turn's answer from the phrase store: the continuation of the open dialogue chain while
// ContextDepth is above 0, otherwise (and whenever the chain ends) the search of all top-level
// keys that occur in InputUpper, the first in file order winning.
#pragma once

#include "engine/ChatState.h"
#include "phrasebase/PhraseStore.h"
#include "text/Random.h"

namespace besedka {

// True with Reply set when a record answers; ContextDepth and ContextLine move either way.
bool LookUpPhrase(ChatState& state, PhraseStore& store, Random& random);

}  // namespace besedka
