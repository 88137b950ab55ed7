#include "ui/console/DrawScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace besedka {
namespace {

struct ScriptCase {
  const char* text;
  std::optional<std::vector<int>> values;
};

class DrawScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(DrawScriptParse, AcceptsOnlyACommaSeparatedListOfWholeNumbers) {
  EXPECT_EQ(GetParam().values, ParseDrawScript(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DrawScriptParse,
    ::testing::Values(ScriptCase{"3", std::vector<int>{3}},
                      ScriptCase{"3,0,12", std::vector<int>{3, 0, 12}},
                      ScriptCase{"", std::nullopt}, ScriptCase{"1,,2", std::nullopt},
                      ScriptCase{"1,", std::nullopt}, ScriptCase{" 1", std::nullopt},
                      ScriptCase{"1;2", std::nullopt}, ScriptCase{"-1", std::nullopt},
                      ScriptCase{"99999999999", std::nullopt}));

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
