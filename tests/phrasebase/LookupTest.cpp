#include "phrasebase/Lookup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "StoreFixture.h"
#include "io/FileError.h"

#include "support/ExpectFileError.h"

namespace besedka::testing {
namespace {

using LookUpStore = StoreFixture;

// What a lookup left behind: found or not, the reply, and where the chain stands.
struct Outcome {
  bool found;
  const char* reply;  // UTF-8; the reply before the lookup is "прежний"
  int depth;
  int line;
};

void ExpectOutcome(bool found, const TurnFields& state, const Outcome& expected) {
  EXPECT_EQ(found, expected.found);
  EXPECT_EQ(Utf(state.Reply), expected.reply);
  EXPECT_EQ(state.ContextDepth, expected.depth);
  EXPECT_EQ(state.ContextLine, expected.line);
}

struct KeySearchCase {
  const char* name;
  Lines records;      // after the header, from index 1
  const char* input;  // InputUpper, UTF-8
  Outcome outcome;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const KeySearchCase& c, std::ostream* os) { *os << c.name; }

class KeySearch : public StoreFixture, public ::testing::WithParamInterface<KeySearchCase> {};

TEST_P(KeySearch, FindsTheFirstTopLevelKeyInThePhrase) {
  const KeySearchCase& c = GetParam();
  WriteStore(c.records);
  state_.InputUpper = Cp(c.input);
  state_.Reply = Cp("прежний");
  state_.ContextLine = 7;  // a key search that finds nothing leaves it

  const bool found = LookUp();

  ExpectOutcome(found, state_, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, KeySearch,
    ::testing::Values(
        KeySearchCase{"KeyAnywhereInThePhrase",
                      {"ПРИВЕТ.^Здравствуй.;"},
                      "НУ ПРИВЕТ. ТЫ КТО?",
                      {true, "Здравствуй.", 1, 1}},
        KeySearchCase{"PhraseWithoutThePeriodMissesTheKey",
                      {"ПРИВЕТ.^Здравствуй.;"},
                      "ПРИВЕТ",
                      {false, "прежний", 0, 7}},
        KeySearchCase{"FileOrderWinsOverPlaceInThePhrase",
                      {"ДЕЛА^Первый.;", "ПРИВЕТ^Второй.;"},
                      "ПРИВЕТ, КАК ДЕЛА",
                      {true, "Первый.", 1, 1}},
        KeySearchCase{"NearestTheStartOfSameKeys",
                      {"ОБЩИЙ^Другой.;", "ДА^Первый.;", "ДА^Второй.;"},
                      "ДА",
                      {true, "Первый.", 1, 2}},
        KeySearchCase{
            "DeeperRecordNeverFound", {"_ПРИВЕТ.^Глубже.;"}, "ПРИВЕТ.", {false, "прежний", 0, 7}},
        // The prefix is part of the compared key: only a phrase holding it finds the record.
        KeySearchCase{
            "PrefixIsPartOfTheKey", {"_ПРИВЕТ.^Глубже.;"}, "_ПРИВЕТ.", {true, "Глубже.", 1, 1}},
        KeySearchCase{"RecordsWithoutAnswersPassedOver",
                      {"ПРИВЕТ.^", "ПРИВЕТ.^Без точки с запятой", "ПРИВЕТ.^Есть.;"},
                      "ПРИВЕТ.",
                      {true, "Есть.", 1, 3}},
        KeySearchCase{"IrregularLinesPassedOver",
                      {"", "ПРИВЕТ.", "_", "_^ПРИВЕТ.;", "ПРИВЕТ.^Да.;"},
                      "ПРИВЕТ.",
                      {true, "Да.", 1, 5}},
        // The fragment test restarts after a failed partial match: "ССУКА" holds no "СУКА".
        KeySearchCase{"FragmentTestNotSubstring", {"СУКА^Ой.;"}, "ССУКА", {false, "прежний", 0, 7}},
        KeySearchCase{"OnlyTheHeader", {}, "ФРАЗЫ СОБЕСЕДНИКА", {false, "прежний", 0, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookUpStore, KeySearchNeverLooksAtTheHeader) {
  Write("Base/Words.Dat", {"ПРИВЕТ.^Заголовок.;"});
  state_.InputUpper = Cp("ПРИВЕТ.");
  EXPECT_FALSE(LookUp());
  EXPECT_EQ(state_.ContextDepth, 0);
}

TEST_F(LookUpStore, EmptyStoreFindsNothing) {
  folder_.WriteBytes("Base/Words.Dat", "");
  state_.InputUpper = Cp("ПРИВЕТ.");
  EXPECT_FALSE(LookUp());
}

TEST_F(LookUpStore, MissingStoreThrowsCannotOpen) {
  state_.InputUpper = Cp("ПРИВЕТ.");
  EXPECT_FILE_ERROR(LookUp(), kCannotOpen, store_.path());
}

// A chain learned over one dialogue and the next dialogue's start.
const Lines kChain = {
    "ПРИВЕТ.^Здравствуй.;",      // 1
    "_КАК ДЕЛА?^",               // 2: no answer yet
    "_КАК ДЕЛА?^Хорошо.;",       // 3
    "__А ТЫ?^И я хорошо.;",      // 4
    "",                          // 5
    "_",                         // 6
    "_ТЕКСТ БЕЗ ЗНАКА",          // 7
    "___ДА.^Третья глубина.;",   // 8
    "_ДА.^Ага.;",                // 9
    "__ДА.^Вторая глубина.;",    // 10
    "ПОКА.^До встречи.;",        // 11: depth 0 ends the chain
    "_ДА.^За концом цепочки.;",  // 12
    "__ДА.^Последний.;",         // 13: the last record
};

struct ContinuationCase {
  const char* name;
  int depth;  // ContextDepth on entry
  int line;   // ContextLine on entry
  const char* input;
  Outcome outcome;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ContinuationCase& c, std::ostream* os) { *os << c.name; }

class Continuation : public StoreFixture, public ::testing::WithParamInterface<ContinuationCase> {};

TEST_P(Continuation, FollowsTheChainOneLevelDeeper) {
  const ContinuationCase& c = GetParam();
  WriteStore(kChain);
  state_.InputUpper = Cp(c.input);
  state_.Reply = Cp("прежний");
  state_.ContextDepth = c.depth;
  state_.ContextLine = c.line;

  const bool found = LookUp();

  ExpectOutcome(found, state_, c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Chain, Continuation,
    ::testing::Values(
        // The record at 2 has no answer; the same key at 3 answers.
        ContinuationCase{"NextLevelAnswers", 1, 1, "КАК ДЕЛА?", {true, "Хорошо.", 2, 3}},
        ContinuationCase{"DeeperLevelAnswers", 2, 3, "НУ А ТЫ?", {true, "И я хорошо.", 3, 4}},
        // Depths 2 and 3, an empty line and irregular "_" lines are skipped without ending it.
        ContinuationCase{"OtherDepthsAndIrregularLinesSkipped", 1, 1, "ДА.", {true, "Ага.", 2, 9}},
        ContinuationCase{
            "DepthTwoSkipsDepthsOneAndThree", 2, 4, "ДА.", {true, "Вторая глубина.", 3, 10}},
        ContinuationCase{"DepthThreeAnswers", 3, 4, "ДА.", {true, "Третья глубина.", 4, 8}},
        // Nothing at depth 1 after 9 before the depth-0 record: the chain ends at 11 and the key
        // search finds nothing, so the line stays where the chain stopped.
        ContinuationCase{
            "EndsAtDepthZeroThenKeySearchFindsNothing", 1, 9, "ДА.", {false, "прежний", 0, 11}},
        // The depth-0 record that ended the chain answers through the key search.
        ContinuationCase{"EndsAtDepthZeroThenKeySearchFindsThatRecord",
                         1,
                         9,
                         "ПОКА.",
                         {true, "До встречи.", 1, 11}},
        ContinuationCase{"EndsAtDepthZeroThenKeySearchFromTheStart",
                         2,
                         4,
                         "ПРИВЕТ. ПОКА.",
                         {true, "Здравствуй.", 1, 1}},
        ContinuationCase{"EndsAtTheEndOfTheFile", 3, 13, "ДА.", {false, "прежний", 0, 14}},
        ContinuationCase{
            "EndOfTheFileThenKeySearchAnswers", 3, 13, "ПРИВЕТ.", {true, "Здравствуй.", 1, 1}},
        ContinuationCase{"PastTheEndOfTheFile", 1, 40, "ПРИВЕТ.", {true, "Здравствуй.", 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookUpStore, IrregularTopLevelLineEndsTheChain) {
  WriteStore({"А.^Начало.;", "ТЕКСТ БЕЗ ЗНАКА", "_Б.^Дальше.;"});
  state_.InputUpper = Cp("Б.");
  state_.ContextDepth = 1;
  state_.ContextLine = 1;
  EXPECT_FALSE(LookUp());
  EXPECT_EQ(state_.ContextDepth, 0);
  EXPECT_EQ(state_.ContextLine, 2);
}

// Every answer of a record comes out whole, each for its draw, on both paths and at depth.
struct AnswerCase {
  const char* name;
  int depth;  // ContextDepth on entry: 0 takes the key search
  int line;
  int draw;
  const char* reply;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerChoice : public StoreFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerChoice, EachAnswerDrawnWhole) {
  const AnswerCase& c = GetParam();
  WriteStore({"ВЫБОР^Первый ответ.;Второй, да?;Третий!;хвост", "_ВЫБОР^Один.;Два.;Три.;хвост",
              "__ВЫБОР^Раз;Два;Три;"});
  state_.InputUpper = Cp("ВЫБОР");
  state_.ContextDepth = c.depth;
  state_.ContextLine = c.line;
  random_.Queue({c.draw});

  ASSERT_TRUE(LookUp());

  EXPECT_EQ(Utf(state_.Reply), c.reply);
  EXPECT_EQ(random_.requests, std::vector<int>{3});  // three answers; the tail is none
}

INSTANTIATE_TEST_SUITE_P(Draws, AnswerChoice,
                         ::testing::Values(AnswerCase{"KeySearchFirst", 0, 0, 0, "Первый ответ."},
                                           AnswerCase{"KeySearchSecond", 0, 0, 1, "Второй, да?"},
                                           AnswerCase{"KeySearchThird", 0, 0, 2, "Третий!"},
                                           AnswerCase{"DepthOneFirst", 1, 1, 0, "Один."},
                                           AnswerCase{"DepthOneThird", 1, 1, 2, "Три."},
                                           AnswerCase{"DepthTwoFirst", 2, 2, 0, "Раз"},
                                           AnswerCase{"DepthTwoSecond", 2, 2, 1, "Два"},
                                           AnswerCase{"DepthTwoThird", 2, 2, 2, "Три"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The continuation reads the store before each record, so a record another copy of the program
// appended since the last turn is followed in this one.
TEST_F(LookUpStore, ContinuationSeesRecordsAppendedSinceTheLastTurn) {
  WriteStore({"ПРИВЕТ.^Здравствуй.;"});
  state_.InputUpper = Cp("ПРИВЕТ.");
  ASSERT_TRUE(LookUp());
  ASSERT_EQ(state_.ContextLine, 1);

  WriteStore({"ПРИВЕТ.^Здравствуй.;", "_КАК ТЫ?^Нормально.;"});
  state_.InputUpper = Cp("А КАК ТЫ?");
  ASSERT_TRUE(LookUp());
  EXPECT_EQ(Utf(state_.Reply), "Нормально.");
  EXPECT_EQ(state_.ContextDepth, 2);
  EXPECT_EQ(state_.ContextLine, 2);
}

}  // namespace
}  // namespace besedka::testing
