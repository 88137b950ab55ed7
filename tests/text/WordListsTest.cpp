/*
 * Checks three CP1251 word lists row by row: their sizes, sample rows at fixed indexes, and three
 * characters that must not occur in them. Expected Russian text is written as UTF-8 and passed
 * through Cp, so the comparison is made on CP1251 bytes.
 */
#include <gtest/gtest.h>

#include "text/Cp1251.h"
#include "text/WordLists.h"

namespace besedka {
namespace {

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

TEST(WordLists, HaveTheirRowCountsWithAnEmptyRowZero) {
  EXPECT_EQ(83u, RudeWords().size());
  EXPECT_EQ(80u, HumanTopicWords().size());
  EXPECT_EQ(55u, FarewellPhrases().size());
  for (const auto* list : {&RudeWords(), &HumanTopicWords(), &FarewellPhrases()}) {
    // Row zero takes an index of its own, so the last of the 83 rows is number 82.
    EXPECT_EQ("", list->front());
  }
}

TEST(WordLists, KeepSpacesAndOrderAsWritten) {
  // The space belongs to the row, before or after the word, so trimming the list fails here.
  EXPECT_EQ(Cp(" ЛОХ"), RudeWords()[1]);
  EXPECT_EQ(Cp(" ХАМ"), RudeWords()[2]);
  EXPECT_EQ(Cp("БЛЯ "), RudeWords()[7]);
  EXPECT_EQ(Cp("ГАД "), RudeWords()[17]);
  EXPECT_EQ(Cp("ЖЕРТВА АБОРТА"), RudeWords()[23]);
  EXPECT_EQ(Cp("ХЕР "), RudeWords()[69]);
  EXPECT_EQ(Cp("Я СОТРУ"), RudeWords()[82]);
  EXPECT_EQ(Cp(" ИМЯ"), HumanTopicWords()[1]);
  EXPECT_EQ(Cp("ИМЯ "), HumanTopicWords()[20]);
  EXPECT_EQ(Cp("ЛЕТ "), HumanTopicWords()[23]);
  EXPECT_EQ(Cp("ШЕРСТ"), HumanTopicWords()[79]);
  EXPECT_EQ("BY", FarewellPhrases()[1]);
  EXPECT_EQ("GOOD BY", FarewellPhrases()[2]);
  EXPECT_EQ(Cp("ПРОЩАЙ"), FarewellPhrases()[23]);
  EXPECT_EQ(Cp("АЛОХА."), FarewellPhrases()[24]);
  EXPECT_EQ(Cp("АЛОХА!"), FarewellPhrases()[39]);
  EXPECT_EQ(Cp("ЭЙ, ПОКА"), FarewellPhrases()[54]);
}

TEST(WordLists, HoldNoReservedCharacters) {
  for (const auto* list : {&RudeWords(), &HumanTopicWords(), &FarewellPhrases()}) {
    // Looks for one of the three characters, not for the sequence.
    for (const auto& row : *list) EXPECT_EQ(std::string::npos, row.find_first_of("^_;")) << row;
  }
}

}  // namespace
}  // namespace besedka
