// Upper-casing as the conversation compares phrases: the 33 Russian lower-case letters of code
// page 1251 (а..я and ё) become capitals; every other byte, Latin letters included, stays.
#pragma once

#include <string>
#include <string_view>

namespace besedka {

bool IsRussianLower(unsigned char byte);
unsigned char UpperCyrillicByte(unsigned char byte);
std::string UpperCyrillic(std::string_view text);

}  // namespace besedka
