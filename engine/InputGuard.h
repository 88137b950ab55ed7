// The input guard's sweep as a step: one character of the input line per tick, and the verdict on
// it. The sweep position is the 1-based index of the character checked last, or 0 when the next
// tick starts again at the first one; the caller keeps it between ticks.
#pragma once

#include <string_view>

namespace besedka {

struct GuardStep {
  int position = 0;
  // The checked character is reserved (HoldsReservedCharacter): the input is to be refused.
  bool refuse = false;

  bool operator==(const GuardStep&) const = default;
};

// Checks the character after `position` in `text` (code page 1251). An empty text checks
// nothing and keeps the position; a position beyond the text starts again at the first
// character. A refused character keeps the position on it.
GuardStep SweepInput(std::string_view text, int position);

}  // namespace besedka
