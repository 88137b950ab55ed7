/*
 * Converts text byte by byte, so the result keeps the input's length.
 */
#include "text/UpperCyrillic.h"

namespace besedka {

namespace {
constexpr unsigned char kSmallYo = 0xB8;
constexpr unsigned char kCapitalYo = 0xA8;
}  // namespace

bool IsRussianLower(unsigned char byte) { return byte >= 0xE0 || byte == kSmallYo; }

unsigned char UpperCyrillicByte(unsigned char byte) {
  // Capitals lie 0x20 lower: 0xE0 becomes 0xC0, 0xFF becomes 0xDF. The pair 0xB8/0xA8 is outside
  // that run.
  if (byte >= 0xE0) return static_cast<unsigned char>(byte - 0x20);
  if (byte == kSmallYo) return kCapitalYo;
  return byte;
}

std::string UpperCyrillic(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperCyrillicByte(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace besedka
