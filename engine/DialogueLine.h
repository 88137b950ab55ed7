// How a written line of a dialogue is taken for teaching: through the intake as every phrase is,
// then held back where the chat itself would never learn it (a rude word, a human topic: the
// turn answers those from their own lists or not at all), else in the form the view shows it.
#pragma once

#include <string>
#include <string_view>

namespace besedka {

struct DialogueLine {
  enum class Kind { kPhrase, kEmpty, kReserved, kRude, kHumanTopic };
  Kind kind = Kind::kEmpty;
  std::string shown;  // the phrase as the view shows it, when `kind` is kPhrase
};

// `text` is in code page 1251, as the input line would hold it.
DialogueLine TakeDialogueLine(std::string_view text);

}  // namespace besedka
