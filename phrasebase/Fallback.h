// The stock reply when the phrase store has none: from "Base\W1.Dat" for a phrase that ends in
// "?", else from "Base\W2.Dat"; the phrase is stored in W1 after a reply that asked something
// (any "?"), else in W2, unless it already stands in the reply file.
#pragma once

#include <string>

#include "engine/ChatState.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

enum class FallbackOutcome { kHandOverToLearning, kEnd };

// Always sets Reply. Throws FileError when a fallback file cannot be read or written. With
// `saves`, the stored phrase is written in the background and the files are read once their
// saves have ended.
FallbackOutcome FallBack(ChatState& state, const WorkFolder& folder, Random& random,
                         const std::string& shown_phrase, BackgroundSaves* saves = nullptr);

}  // namespace besedka
