#include "engine/PhraseIntake.h"

#include "phrasebase/RecordGrammar.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

constexpr char kEscape = '\x1B';

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

bool IsFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// The length of the escape sequence that starts at text[at] (an ESC): a CSI ("ESC [", parameter
// and intermediate bytes, one final byte), an SS3 ("ESC O" and one byte) or the Linux console's
// function keys ("ESC [ [" and one letter). A sequence cut short ends where its bytes end; a
// lone ESC is one byte.
std::size_t EscapeLength(std::string_view text, std::size_t at) {
  std::size_t i = at + 1;
  if (i >= text.size()) return 1;
  const char introducer = text[i++];
  if (introducer == 'O') return i < text.size() && IsFinalByte(text[i]) ? 3 : 2;
  if (introducer != '[') return 1;
  if (i < text.size() && text[i] == '[') return i + 1 < text.size() ? i + 2 - at : i + 1 - at;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte <= 0x3F) {  // parameters and intermediates
      ++i;
      continue;
    }
    if (IsFinalByte(text[i])) ++i;
    break;
  }
  return i - at;
}

}  // namespace

std::string CleanPhraseText(std::string_view text) {
  while (!text.empty() && IsLineBreak(text.back())) text.remove_suffix(1);
  std::string phrase;
  phrase.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == kEscape) {
      i += EscapeLength(text, i);
    } else if (IsLineBreak(c)) {
      // A phrase is one line: a record with a break inside would be stored split in two.
      while (i < text.size() && IsLineBreak(text[i])) ++i;
      phrase += ' ';
    } else if (c == '\t') {
      phrase += ' ';
      ++i;
    } else {
      if (!IsControlByte(c)) phrase += c;
      ++i;
    }
  }
  return phrase;
}

PhraseIntake TakePhrase(std::string_view text) {
  std::string phrase = CleanPhraseText(text);
  if (HoldsReservedCharacter(phrase)) return {PhraseIntake::Outcome::kReserved, {}};
  // Tabs and line breaks are spaces by now.
  if (phrase.find_first_not_of(' ') == std::string::npos) {
    return {PhraseIntake::Outcome::kEmpty, {}};
  }
  return {PhraseIntake::Outcome::kPhrase, std::move(phrase)};
}

std::string PhraseFromLine(std::string_view utf8_line) {
  // Cleaned before the cut, so that the keys' escape sequences take no room and none is cut in
  // two; the turn's intake then finds nothing more to do.
  std::string phrase = CleanPhraseText(Utf8ToCp1251(utf8_line));
  if (phrase.size() > kInputLineLimit) phrase.resize(kInputLineLimit);
  return phrase;
}

}  // namespace besedka
