// The one place where a phrase is made from what came in, for every way a phrase reaches a turn:
// the input line, the exchange file, the terminal chat and the training tool. Text from any of
// them may hold control bytes (a terminal's escape sequences, tabs, line breaks, NUL); none of
// them may reach the phrase store, whose records are single lines of printable text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace besedka {

// Whether a text holds one of the characters that structure the phrase store: "^", "_", ";".
bool HoldsReservedCharacter(std::string_view text);
// Where the first of them stands in `text`; std::string_view::npos when there is none.
std::size_t FindReservedCharacter(std::string_view text);

// The text (code page 1251) with its control bytes dealt with: line breaks at the end dropped,
// each run of line breaks inside and each tab a space, a terminal escape sequence (ESC, then a
// CSI or SS3 sequence up to its final byte) dropped whole, and every other byte below 0x20, and
// 0x7F, dropped. Nothing else changes: spaces and case stay as they came. Applying it twice
// changes nothing more.
std::string CleanPhraseText(std::string_view text);

struct PhraseIntake {
  enum class Outcome { kPhrase, kReserved, kEmpty };
  Outcome outcome;
  std::string phrase;  // the cleaned phrase when `outcome` is kPhrase, else empty
};

// The phrase a turn takes from `text`: CleanPhraseText of it, refused when it holds a reserved
// character (an escape sequence's ";" is gone by then) or when nothing is left of it.
PhraseIntake TakePhrase(std::string_view text);

}  // namespace besedka
