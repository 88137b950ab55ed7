// Growing the phrase store from the dialogue: unless the phrase is already a top-level key, the
// phrase becomes a new key placed in the current chain, and it is attached as an answer to the
// first record whose key is the previous reply (that record moves to the end of the file).
#pragma once

#include <string>
#include <string_view>

#include "phrasebase/StoreAccess.h"

namespace besedka {

struct LearnInput {
  std::string_view key_candidate;  // the phrase as the view showed it, right after the echo
  std::string_view shown_phrase;   // the text of an attached answer
  int view_line_count = 0;         // the view's lines now: this turn's echo included, its reply not
  std::string_view input_upper;    // the phrase as received, upper-cased
  std::string_view prev_reply_upper;  // the previous turn's reply, upper-cased
};

// `depth_prefix` is the run of "_" that newly learned keys get; a new dialogue empties it and
// each later key lengthens it. Throws FileError when the store cannot be read or written; what
// was saved before stays saved.
void Learn(StoreAccess& store, std::string& depth_prefix, const LearnInput& input);

}  // namespace besedka
