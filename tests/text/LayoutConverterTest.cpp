/*
 * Checks the keyboard layout conversion byte by byte against a full table, then on whole texts and
 * on repeated presses. The table serves two tests: one takes its keys, the other takes the
 * remaining byte values, so together they cover all 256. Texts are written in UTF-8 and converted
 * to code page 1251 before comparison, because ConvertLayout works on single bytes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "text/Cp1251.h"
#include "text/LayoutConverter.h"

namespace besedka {
namespace {

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Every key of the converter and the byte it gives, as codes, in the table's order.
const std::vector<std::pair<int, int>>& KeyTable() {
  // Codes are used so that quotes and Cyrillic bytes need no escaping. For example, {113, 233}
  // says that the key q gives 0xE9, which is й in code page 1251.
  static const std::vector<std::pair<int, int>> table = {
      {96, 184},  {126, 168}, {113, 233}, {81, 201},  {119, 246}, {87, 214},  {101, 243},
      {69, 211},  {114, 234}, {82, 202},  {116, 229}, {84, 197},  {121, 237}, {89, 205},
      {117, 227}, {85, 195},  {105, 248}, {73, 216},  {111, 249}, {79, 217},  {112, 231},
      {80, 199},  {91, 245},  {123, 213}, {93, 250},  {125, 218}, {97, 244},  {65, 212},
      {115, 251}, {83, 219},  {100, 226}, {68, 194},  {102, 224}, {70, 192},  {103, 239},
      {71, 207},  {104, 240}, {72, 208},  {106, 238}, {74, 206},  {107, 235}, {75, 203},
      {108, 228}, {76, 196},  {59, 230},  {58, 198},  {34, 221},  {122, 255}, {90, 223},
      {120, 247}, {88, 215},  {99, 241},  {67, 209},  {118, 236}, {86, 204},  {98, 232},
      {66, 200},  {110, 242}, {78, 210},  {109, 252}, {77, 220},  {60, 225},  {62, 254},
      {47, 46},   {64, 34},   {35, 185},  {36, 59},   {94, 58},   {38, 63},   {124, 47},
  };
  return table;
}

// Codes above 127 may not fit a signed char; the cast keeps the bit pattern, so 233 becomes the
// byte 0xE9.
std::string Byte(int code) { return std::string(1, static_cast<char>(code)); }

TEST(ConvertLayout, EveryKeyOfTheTableGivesItsByteOnOnePress) {
  // Stops the test if a pair is lost or added, since the loop alone would pass with fewer keys. A
  // new key needs this number changed too.
  ASSERT_EQ(70u, KeyTable().size());
  for (const auto& [key, byte] : KeyTable()) {
    EXPECT_EQ(Byte(byte), ConvertLayout(Byte(key))) << "key " << key;
  }
}

TEST(ConvertLayout, EveryByteOutsideTheTableStaysUnchanged) {
  // The 70 keys are distinct, which leaves 186 bytes to check, among them NUL and the whole upper
  // half, where the Cyrillic letters lie.
  std::set<int> keys;
  for (const auto& entry : KeyTable()) keys.insert(entry.first);
  for (int b = 0; b < 256; ++b) {
    if (keys.count(b) == 0) {
      EXPECT_EQ(Byte(b), ConvertLayout(Byte(b))) << "byte " << b;
    }
  }
}

struct Case {
  const char* name;
  std::string text;      // UTF-8
  std::string expected;  // UTF-8
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConvertLayoutCase : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertLayoutCase, OnePress) {
  EXPECT_EQ(Cp(GetParam().expected), ConvertLayout(Cp(GetParam().text)));
}

// The case name becomes part of the test's name, so it must be unique here and hold only letters,
// digits or underscores. The comma and full stop stay as they are, which is why б and ю are
// reached through < and >.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertLayoutCase,
    ::testing::Values(Case{"Word", "ghbdtn", "привет"}, Case{"Capital", "Ghbdtn", "Привет"},
                      Case{"Sentence", "Ghbdtn? rfr ltkf!", "Привет? как дела!"},
                      Case{"LessThanGivesSmallBe", "<", "б"},
                      Case{"GreaterThanGivesSmallYu", ">", "ю"}, Case{"Number", "#5", "№5"},
                      Case{"Unchanged", "0123456789 ,.'?!%()*+-=_\\", "0123456789 ,.'?!%()*+-=_\\"},
                      Case{"CyrillicLeftAlone", "Уже по-русски, ёЁ№", "Уже по-русски, ёЁ№"},
                      Case{"Mixed", "ghbdtn, мир", "привет, мир"}, Case{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

struct TwoPresses {
  const char* name;
  std::string key;
  std::string first;   // UTF-8
  std::string second;  // UTF-8
};

void PrintTo(const TwoPresses& c, std::ostream* os) { *os << c.name; }

class ConvertLayoutTwice : public ::testing::TestWithParam<TwoPresses> {};

// Four results are keys themselves; each press converts a character once, the next press again.
TEST_P(ConvertLayoutTwice, SecondPressConvertsTheFirstResult) {
  // The keys are plain ASCII, the same in UTF-8 and code page 1251, so they go in unconverted. The
  // second call gets the raw result of the first: $ (36) gives ; (59), and ; gives ж (230).
  const std::string once = ConvertLayout(GetParam().key);
  EXPECT_EQ(Cp(GetParam().first), once);
  EXPECT_EQ(Cp(GetParam().second), ConvertLayout(once));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConvertLayoutTwice,
    ::testing::Values(TwoPresses{"Dollar", "$", ";", "ж"}, TwoPresses{"Caret", "^", ":", "Ж"},
                      TwoPresses{"At", "@", "\"", "Э"}, TwoPresses{"Bar", "|", "/", "."},
                      TwoPresses{"Word", "$ghbdtn", ";привет", "жпривет"}),
    [](const ::testing::TestParamInfo<TwoPresses>& info) { return std::string(info.param.name); });

TEST(ConvertLayout, KeepsTheLengthAndEmbeddedNulBytes) {
  // The explicit length 3 is needed: built from the literal alone, the string would end at the NUL
  // and hold just "a".
  const std::string text("a\0b", 3);
  const std::string expected = Cp("ф") + std::string(1, '\0') + Cp("и");
  EXPECT_EQ(expected, ConvertLayout(text));
}

}  // namespace
}  // namespace besedka
