// The stock reply when the phrase store has none: from "Base\W1.Dat" for a phrase that ends in
// "?", else from "Base\W2.Dat"; the phrase is stored in W1 after a reply that asked something
// (any "?"), else in W2, unless it already stands in the reply file.
#pragma once

#include <string>
#include <string_view>

#include "phrasebase/PhraseBase.h"
#include "text/Random.h"

namespace besedka {

enum class FallbackOutcome { kHandOverToLearning, kEnd };

// Always sets `reply`, before a fallback file is written. `prev_reply` is the reply the previous
// turn showed (empty before the first). Throws FileError when a fallback file cannot be read or
// written.
FallbackOutcome FallBack(PhraseBase& base, Random& random, const std::string& shown_phrase,
                         std::string_view prev_reply, std::string& reply);

}  // namespace besedka
