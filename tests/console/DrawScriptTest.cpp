/*
 * Checks the scripted source of draws in two steps: parsing its text into numbers, and handing
 * those numbers out in place of random ones.
 */
#include "ui/console/DrawScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace besedka {
namespace {

struct ScriptCase {
  const char* name;
  const char* text;
  std::optional<std::vector<int>> values;
};

// GoogleTest finds this overload by the argument's type and shows the case name in its messages.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class DrawScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(DrawScriptParse, AcceptsOnlyACommaSeparatedListOfWholeNumbers) {
  EXPECT_EQ(GetParam().values, ParseDrawScript(GetParam().text));
}

// One bad item rejects the whole text instead of keeping the good ones, so "1,,2" gives no list at
// all. The last case does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Texts, DrawScriptParse,
                         ::testing::Values(ScriptCase{"One", "3", std::vector<int>{3}},
                                           ScriptCase{"Several", "3,0,12",
                                                      std::vector<int>{3, 0, 12}},
                                           ScriptCase{"Empty", "", std::nullopt},
                                           ScriptCase{"EmptyItem", "1,,2", std::nullopt},
                                           ScriptCase{"TrailingComma", "1,", std::nullopt},
                                           ScriptCase{"Space", " 1", std::nullopt},
                                           ScriptCase{"OtherSeparator", "1;2", std::nullopt},
                                           ScriptCase{"Negative", "-1", std::nullopt},
                                           ScriptCase{"TooLarge", "99999999999", std::nullopt}),
                         [](const auto& info) { return info.param.name; });

// 7 modulo 6 gives 1. Reseeding does not rewind the list, and the empty range leaves 4 for the
// next draw. Then 5 modulo 2 gives 1, and the used-up list yields 0.
TEST(DrawScript, HandsOutTheValuesInOrderModuloTheRangeThenZero) {
  DrawScript draws({7, 4, 5});
  EXPECT_EQ(1, draws.RandomBelow(6));
  draws.Reseed();
  EXPECT_EQ(0, draws.RandomBelow(0));  // an empty range takes no value
  EXPECT_EQ(4, draws.RandomBelow(90));
  EXPECT_EQ(1, draws.RandomBelow(2));
  EXPECT_EQ(0, draws.RandomBelow(90));
}

}  // namespace
}  // namespace besedka
