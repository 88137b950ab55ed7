// Growing the phrase store from the dialogue: unless the phrase is already a top-level key, the
// phrase becomes a new key placed in the current chain, and it is attached as an answer to the
// first record whose key is the previous reply (that record moves to the end of the file).
#pragma once

#include <string>

#include "engine/ChatState.h"
#include "phrasebase/PhraseStore.h"

namespace besedka {

struct LearnInput {
  std::string key_candidate;  // the phrase as the view showed it, right after the echo
  std::string shown_phrase;   // the text of an attached answer
  int view_line_count = 0;    // the view's lines now: this turn's echo included, its reply not
};

void Learn(ChatState& state, PhraseStore& store, const LearnInput& input);

}  // namespace besedka
