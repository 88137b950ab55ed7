// Finding the lines that hold a text whatever its letter case, narrowing as the text grows, and
// the dialogue chain around a record.
#include "phrasebase/LineSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "SearchFixture.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;
using Found = std::vector<std::uint32_t>;

// Converts UTF-8 literals to Windows-1251, where a Russian letter is one byte, the form the search
// and the chain walk get here.
Lines Cp(const Lines& utf8) {
  Lines lines;
  for (const std::string& line : utf8) lines.push_back(Utf8ToCp1251(line));
  return lines;
}

// The index in each note is the number Find gives back, so inserting or moving a line changes the
// results expected below.
const Lines kStore = Cp({
    "Фразы",                           // 0: the header
    "ПРИВЕТ.^Здравствуй.;Как дела?;",  // 1
    "_КАК ДЕЛА?^Хорошо, а у тебя?;",   // 2
    "__ХОРОШО.^",                      // 3
    "ЁЛКА^Ёжик в тумане.;",            // 4
    "OK^Okay;",                        // 5
    "строка без знака",                // 6
    "_ЕЩЁ^Да.;",                       // 7
});

struct SearchCase {
  const char* name;
  std::string text;
  Found found;
};

class LineSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LineSearchTest, FindsTheLinesThatHoldTheTextInAnyLetterCase) {
  LineSearch search;
  // Starting at 1 leaves the header out, and true keeps the leading underscores out of the
  // searched text.
  search.Reset(kStore, 1, true);
  EXPECT_EQ(search.Find(Utf8ToCp1251(GetParam().text)), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineSearchTest,
    ::testing::Values(SearchCase{"Empty", "", {1, 2, 3, 4, 5, 6, 7}},
                      SearchCase{"KeyInSmallLetters", "привет", {1}},
                      SearchCase{"AnswerInCapitals", "ЗДРАВСТВУЙ", {1}},
                      SearchCase{"KeyOrAnswer", "как дела", {1, 2}}, SearchCase{"Yo", "ёж", {4}},
                      SearchCase{"LatinLetters", "okay", {5}},
                      SearchCase{"AcrossKeyAndAnswer", ".^з", {1}},
                      SearchCase{"NotTheHeader", "фразы", {}},
                      // The depth prefix is not text: "_" finds only what the user sees.
                      SearchCase{"NotTheDepthPrefix", "_", {}},
                      SearchCase{"IrregularLine", "без знака", {6}},
                      SearchCase{"AcrossTwoLines", "^\nК", {}}, SearchCase{"Nothing", "пока", {}}),
    [](const auto& info) { return info.param.name; });

TEST(LineSearch, NarrowsAsTheTextGrowsAndWidensAsItShrinks) {
  LineSearch search;
  search.Reset(kStore, 1, true);
  // One object takes these texts in turn, each beginning with the one before, so the hits can only
  // shrink.
  EXPECT_EQ(search.Find(Utf8ToCp1251("д")), (Found{1, 2, 7}));
  EXPECT_EQ(search.Find(Utf8ToCp1251("де")), (Found{1, 2}));
  EXPECT_EQ(search.Find(Utf8ToCp1251("дела?;")), (Found{1}));
  // Not a longer form of the last text: searched afresh.
  EXPECT_EQ(search.Find(Utf8ToCp1251("да")), (Found{7}));
  // This is the end of the last text, not its beginning, so lines missing from {7} must come back.
  EXPECT_EQ(search.Find(Utf8ToCp1251("а")), (Found{1, 2, 4, 6, 7}));
  EXPECT_EQ(search.Find(""), (Found{1, 2, 3, 4, 5, 6, 7}));

  // A flat file: every line from the first, whole.
  search.Reset(Cp({"_Да", "Нет"}), 0, false);
  // With false the underscore counts as text, and with 0 the first line is searched too.
  EXPECT_EQ(search.Find("_"), (Found{0}));
  EXPECT_EQ(search.size(), 2u);
}

// A search stopped half way (a newer keystroke came) leaves its narrowing unfinished: the next
// search, a longer text included, must not narrow what it left.
TEST(LineSearch, ASearchGivenUpLeavesTheNextOneRight) {
  struct Case {
    const char* before;
    const char* stopped;
    const char* next;
    Found found;
  };
  for (const Case& c : {Case{"д", "де", "дел", {1, 2}}, Case{"", "к", "ка", {1, 2, 4, 6}},
                        Case{"а", "ёж", "а", {1, 2, 4, 6, 7}}, Case{"д", "де", "д", {1, 2, 7}}}) {
    LineSearch search;
    search.Reset(kStore, 1, true);
    search.Find(Utf8ToCp1251(c.before));
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(search.Find(Utf8ToCp1251(c.stopped), stop.get_token()), std::nullopt) << c.stopped;
    EXPECT_EQ(search.Find(Utf8ToCp1251(c.next)), c.found) << c.before << " " << c.stopped;
  }
}

TEST(LineSearch, AStoppedResetLeavesNothingToSearch) {
  std::stop_source stop;
  stop.request_stop();
  LineSearch search;
  search.Reset(kStore, 1, true);
  EXPECT_FALSE(search.Reset(
      kStore.size(), [](std::size_t i) -> const std::string& { return kStore[i]; }, 1, true,
      stop.get_token()));
  EXPECT_EQ(search.size(), 0u);
  EXPECT_EQ(search.Find(""), Found{});
  EXPECT_TRUE(search.Reset(
      kStore.size(), [](std::size_t i) -> const std::string& { return kStore[i]; }, 1, true));
  EXPECT_EQ(search.Find(Utf8ToCp1251("пРиВеТ")), Found{1});
}

// A large store is searched in parts side by side, each from its own first line: the parts'
// rows, put together, are a walk's, whether searched afresh or narrowed.
TEST(LineSearch, SearchesALargeStoreInPartsAsAWalkDoes) {
  const Lines lines = testing::Generated(20'000);
  LineSearch search(64 << 10);
  search.Reset(lines, 1, true);
  for (const std::string_view text :
       {"п", "пр", "при", "прибой", "к", "кот ", "OKAY.;", "ничего"}) {
    EXPECT_EQ(search.Find(Utf8ToCp1251(text)), testing::Walk(lines, Utf8ToCp1251(text))) << text;
  }
}

TEST(LineSearch, FoldsRussianAndLatinLettersAlone) {
  // Ё is folded although it lies outside the run from А to Я in Windows-1251; the Ukrainian ї
  // stays small.
  EXPECT_EQ(Cp1251ToUtf8(FoldForSearch(Utf8ToCp1251("Ёлка, ok! 1ї"))), "ЁЛКА, OK! 1ї");
}

struct ChainCase {
  const char* name;
  std::size_t index;
  std::size_t top;
  std::size_t bottom;
};

class ChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTest, RunsFromTheTopLevelLineAboveToTheLineBeforeTheNext) {
  // The records without an underscore, 2, 6 and 9, each open a chain. From index 4 the walk goes
  // up to 2 and down to 5, the line before 6. The header at 0 has no underscore either, yet index
  // 1 does not reach up to it.
  const Lines store = Cp({"Фразы", "_ДО^", "А^", "_Б^", "__В^", "_Г^", "Д^", "", "__Е^", "Ж^"});
  const auto [top, bottom] = ChainAround(store, GetParam().index);
  EXPECT_EQ(top, GetParam().top);
  EXPECT_EQ(bottom, GetParam().bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChainTest,
                         ::testing::Values(ChainCase{"TopLevelRecord", 2, 2, 5},
                                           ChainCase{"Deepest", 4, 2, 5},
                                           ChainCase{"LastOfTheChain", 5, 2, 5},
                                           // Before any top-level record: from the first one.
                                           ChainCase{"BeforeTheFirstTopLevel", 1, 1, 1},
                                           // An empty line goes on with the chain.
                                           ChainCase{"PastAnEmptyLine", 8, 6, 8},
                                           ChainCase{"TheLastLine", 9, 9, 9}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace besedka
