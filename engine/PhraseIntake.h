// The one place where a phrase is made from what came in, for every way a phrase reaches a turn:
// the input line, the exchange file, the terminal chat and the training tool. Text from any of
// them may hold control bytes (a terminal's escape sequences, tabs, line breaks, NUL); none of
// them may reach the phrase store, whose records are single lines of printable text
// (phrasebase/RecordGrammar says which bytes and characters a record may not hold).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace besedka {

// The text (code page 1251) with its control bytes dealt with: line breaks at the end dropped,
// each run of line breaks inside and each tab a space, a terminal escape sequence (ESC, then a
// CSI or SS3 sequence up to its final byte) dropped whole, and every other control byte of the
// record grammar (below 0x20, and 0x7F) dropped. Nothing else changes: spaces and case stay as they
// came. Applying it twice changes nothing more.
std::string CleanPhraseText(std::string_view text);

struct PhraseIntake {
  enum class Outcome { kPhrase, kReserved, kEmpty };
  Outcome outcome;
  std::string phrase;  // the cleaned phrase when `outcome` is kPhrase, else empty
};

// The phrase a turn takes from `text`: CleanPhraseText of it, refused when it holds a reserved
// character (an escape sequence's ";" is gone by then), and empty when nothing is left of it but
// spaces, which say nothing and would be learned as a key of blanks.
PhraseIntake TakePhrase(std::string_view text);

// The input line's limit, in code page 1251 characters, wherever a line is typed.
inline constexpr std::size_t kInputLineLimit = 255;

// The phrase a typed line sends (the line without its final break, UTF-8), as the terminal chat
// and the training tool take it: in code page 1251, CleanPhraseText of it (the arrow keys'
// escape sequences gone), then cut to the input line's limit.
std::string PhraseFromLine(std::string_view utf8_line);

}  // namespace besedka
