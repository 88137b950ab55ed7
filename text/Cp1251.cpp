/*
 * Converts text between code page 1251 and UTF-8 one character at a time, with a Unicode code
 * point as the step in between. Both directions use the same table for bytes 0x80 to 0xBF and
 * plain arithmetic for the rest, so they stay inverse to each other. The well-formedness check and
 * the conversion from UTF-8 share one decoder, so they agree on what is malformed.
 */
#include "text/Cp1251.h"

#include <array>

namespace besedka {
namespace {

// 0x80..0xBF; from 0xC0 on the code page runs А..я in Unicode order.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Three bytes are enough here: the code page's characters all lie below U+10000. U+2116, for one,
// becomes E2 84 96.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// What DecodeUtf8 returns for a malformed sequence: no character at all, so that a U+FFFD in the
// text stays apart from it.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at `pos`, advancing it; returns kMalformed for a malformed sequence
// after consuming exactly one byte of it.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int length = 0;
  char32_t ch = 0;
  // C0 and C1 could only start overlong forms, so they are refused here and the overlong test
  // below needs no case for length 2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    ++pos;
    return kMalformed;
  }
  // Must come before the loop, which reads up to pos + length - 1.
  if (pos + length > s.size()) {
    ++pos;
    return kMalformed;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(s[pos + i]);
    if ((next & 0xC0) != 0x80) {
      // Skipping only the lead keeps the byte that broke the sequence: C3 41 gives a malformed
      // mark, then "A".
      ++pos;
      return kMalformed;
    }
    ch = (ch << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && ch < 0x800) || (length == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++pos;
    return kMalformed;
  }
  pos += length;
  return ch;
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kHighHalf[byte - 0x80];
  // 0xE0 gives 0x0410 + 0x20 = U+0430, the small "а".
  return 0x0410 + (byte - 0xC0);
}

unsigned char UnicodeToCp1251(char32_t ch) {
  if (ch < 0x80) return static_cast<unsigned char>(ch);
  if (ch >= 0x0410 && ch <= 0x044F) return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
  for (size_t i = 0; i < kHighHalf.size(); ++i) {
    if (kHighHalf[i] == ch) return static_cast<unsigned char>(0x80 + i);
  }
  return '?';
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  // Each decoded step consumes at least one byte and adds exactly one, so the result never
  // outgrows this.
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) out += static_cast<char>(UnicodeToCp1251(DecodeUtf8(utf8, pos)));
  return out;
}

bool IsWellFormedUtf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (DecodeUtf8(text, pos) == kMalformed) return false;
  }
  return true;
}

}  // namespace besedka
