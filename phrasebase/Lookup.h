// The turn's answer from the phrase store: the continuation of the open dialogue chain while its
// depth is above 0, otherwise (and whenever the chain ends) the search of all top-level keys that
// occur in the phrase, the first in file order winning.
#pragma once

#include <string>
#include <string_view>

#include "phrasebase/StoreAccess.h"
#include "text/Random.h"

namespace besedka {

// The conversation's fields that a lookup moves, found or not: the open chain's depth (0: none
// is open) and the line answered last.
struct ChainPosition {
  int& depth;
  int& line;
};

// How the phrase store answered.
enum class Answered { kNone, kByKey, kDownTheChain };

// `input_upper` is the phrase as received, upper-cased. Returns how a record answered, with
// `reply` set to its answer; kNone leaves `reply` as it was. Throws FileError::CannotOpen; what
// moved before stays moved.
Answered LookUpPhrase(StoreAccess& store, Random& random, std::string_view input_upper,
                      ChainPosition chain, std::string& reply);

}  // namespace besedka
