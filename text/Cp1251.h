// The one converter between the core's code page 1251 bytes and Unicode (UTF-8) that the
// terminal, the windows and the source files speak. Every byte 0x00-0xFF survives a round trip.
#pragma once

#include <string>
#include <string_view>

namespace besedka {

// The Unicode character that a code page 1251 byte stands for. The one byte the code page leaves
// unassigned (0x98) maps to U+0098 so that it, too, comes back unchanged.
char32_t Cp1251ToUnicode(unsigned char byte);

// The code page 1251 byte for a Unicode character, or '?' when the code page cannot hold it.
unsigned char UnicodeToCp1251(char32_t ch);

std::string Cp1251ToUtf8(std::string_view bytes);

// Invalid UTF-8 sequences and characters outside the code page each become one '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// Whether the bytes are well-formed UTF-8: no stray or missing continuation byte, overlong form,
// surrogate or value past U+10FFFF, the sequences Utf8ToCp1251 reads as '?'.
bool IsWellFormedUtf8(std::string_view text);

}  // namespace besedka
