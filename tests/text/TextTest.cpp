/*
 * Checks the text helpers: conversion between UTF-8 and code page 1251, the UTF-8 validity test,
 * upper-casing of Russian letters and the fragment search. Samples are mostly written in UTF-8 and
 * converted first, since casing and search work on one byte per letter. Where a helper is a
 * function of one byte, the test walks all 256 values instead of picking samples.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/ContainsFragment.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"

namespace besedka {
namespace {

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
  // Covers the control bytes and 0x98 too, which the code page leaves unassigned, so any stored
  // byte must come back unchanged.
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(byte, Utf8ToCp1251(Cp1251ToUtf8(byte))) << "byte " << b;
  }
}

TEST(Cp1251, RussianLettersMapBothWays) {
  EXPECT_EQ("\xCF\xF0\xE8\xE2\xE5\xF2", Cp("Привет"));
  EXPECT_EQ("\xA8\xB8\xB9", Cp("Ёё№"));
  EXPECT_EQ("Привет, ёж №5", Cp1251ToUtf8(Cp("Привет, ёж №5")));
}

// A well-formed character gives one question mark whatever its length, four bytes for the emoji
// and three for each ideograph. Malformed input is counted differently: the two bytes of the
// overlong form give two marks.
TEST(Cp1251, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  EXPECT_EQ("a?b", Cp("a😀b"));
  EXPECT_EQ("??", Cp("漢字"));
  EXPECT_EQ("x?y", Utf8ToCp1251("x\xFFy"));       // invalid lead byte
  EXPECT_EQ("?", Utf8ToCp1251("\xD0"));           // truncated sequence
  EXPECT_EQ("??", Utf8ToCp1251("\xC0\xAF"));      // overlong form of '/'
  EXPECT_EQ(std::string(1, '\x1A'), Cp("\x1A"));  // a real SUB stays a SUB
}

struct Utf8Case {
  const char* name;
  std::string text;
  bool valid;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class IsWellFormedUtf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(IsWellFormedUtf8Test, TellsWellFormedTextFromWhatTheConverterReadsAsQuestionMarks) {
  EXPECT_EQ(GetParam().valid, IsWellFormedUtf8(GetParam().text));
}

// The limits are tested from both sides: F4 8F BF BF is U+10FFFF, the last code point, and F4 90
// 80 80 would be U+110000. ED A0 80 encodes U+D800, a surrogate, which UTF-8 forbids. EF BF BD is
// U+FFFD itself and valid, so a checker must not take that character in its input for a sign of an
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsWellFormedUtf8Test,
    ::testing::Values(Utf8Case{"empty", "", true}, Utf8Case{"ascii", "hello, 42", true},
                      Utf8Case{"russian", "Привет, ёж №5", true},
                      Utf8Case{"four_bytes", "a😀b", true},
                      Utf8Case{"replacement_character_itself", "\xEF\xBF\xBD", true},
                      Utf8Case{"last_character", "\xF4\x8F\xBF\xBF", true},
                      Utf8Case{"nul", std::string("a\0b", 3), true},
                      Utf8Case{"invalid_lead_byte", "x\xFFy", false},
                      Utf8Case{"lone_continuation_byte", "\x80", false},
                      Utf8Case{"truncated_sequence", "\xD0", false},
                      Utf8Case{"continuation_missing_inside", "\xE2\x82x", false},
                      Utf8Case{"overlong_two_bytes", "\xC0\xAF", false},
                      Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", false},
                      Utf8Case{"overlong_four_bytes", "\xF0\x80\x80\xAF", false},
                      Utf8Case{"surrogate", "\xED\xA0\x80", false},
                      Utf8Case{"past_the_last_character", "\xF4\x90\x80\x80", false}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(UpperCyrillic, MapsExactlyTheRussianLowerCaseLetters) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    unsigned char expected = byte;
    // Lower-case а to я fill 0xE0 to 0xFF, 0x20 above their capitals: 0xEF (п) becomes 0xCF (П).
    // The letter ё lies outside that run at 0xB8 and needs its own rule.
    if (byte >= 0xE0) expected = static_cast<unsigned char>(byte - 0x20);
    if (byte == 0xB8) expected = 0xA8;
    EXPECT_EQ(expected, UpperCyrillicByte(byte)) << "byte " << b;
  }
}

TEST(UpperCyrillic, LeavesLatinDigitsAndOtherCyrillicAlone) {
  // The Serbian ђ is lower case and still expected unchanged, because only Russian letters are
  // mapped.
  EXPECT_EQ(Cp("ЁЛКА hello 42, ЎЇ ђ"), UpperCyrillic(Cp("ёлка hello 42, ЎЇ ђ")));
  EXPECT_EQ(Cp("ПРИВЕТ\r\nМИР"), UpperCyrillic(Cp("привет\r\nмир")));
}

struct FragmentCase {
  const char* text;
  const char* fragment;
  bool found;
};

// These cases have no names, so GoogleTest numbers them, and this text is what tells a failing
// case apart.
void PrintTo(const FragmentCase& c, std::ostream* os) {
  *os << '"' << c.fragment << "\" in \"" << c.text << '"';
}

class ContainsFragmentTest : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(ContainsFragmentTest, WalksTheTextOnce) {
  const auto& c = GetParam();
  EXPECT_EQ(c.found, ContainsFragment(Cp(c.text), Cp(c.fragment)))
      << "text «" << c.text << "» fragment «" << c.fragment << "»";
}

// The expected values fix a single pass without backing up: the character that breaks a partial
// match is not tried as a new start. For "АБ" in "ААБ", the first А matches, the second fails
// against Б and is used up, and the last Б cannot start a match, so nothing is found. Replacing
// this with an ordinary substring search would change such results. An empty fragment is never
// found, and letter case matters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContainsFragmentTest,
    ::testing::Values(FragmentCase{"ТЫ ЛОХ", " ЛОХ", true}, FragmentCase{"ЛОХ", " ЛОХ", false},
                      FragmentCase{"ТЫ  ЛОХ", " ЛОХ", false},  // the 2nd space is not a start
                      FragmentCase{"ССУКА", "СУКА", false},    // the restart skips the 2nd С
                      FragmentCase{"С СУКА", "СУКА", true}, FragmentCase{"ГАДИНА", "ГАДИН", true},
                      FragmentCase{"ТЫ ГАД", "ГАД ", false}, FragmentCase{"ГАД ТЫ", "ГАД ", true},
                      FragmentCase{"ПРОЦЕДУРА", "ДУРА", true},
                      FragmentCase{"ОРГАНИЗАЦИЯ", "ОРГАН", true}, FragmentCase{"АБВ", "Б", true},
                      FragmentCase{"АБВ", "Г", false}, FragmentCase{"АБ", "АБВ", false},
                      FragmentCase{"АБВ", "АБВ", true}, FragmentCase{"АБВ", "", false},
                      FragmentCase{"", "А", false}, FragmentCase{"ну привет. ты", "привет.", true},
                      FragmentCase{"ААБ", "АБ", false},  // same quirk with a repeated letter
                      FragmentCase{"hello", "HELLO", false}));

}  // namespace
}  // namespace besedka
