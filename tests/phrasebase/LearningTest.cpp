#include "phrasebase/Learning.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "StoreFixture.h"
#include "io/FileError.h"
#include "phrasebase/Fallback.h"
#include "phrasebase/Lookup.h"
#include "text/UpperCyrillic.h"

#include "support/ExpectFileError.h"

namespace besedka::testing {
namespace {

using LearningStore = StoreFixture;

struct LearnCase {
  const char* name;
  Lines records;             // after the header
  const char* input_upper;   // the phrase as received, upper-cased
  const char* shown;         // the phrase as shown: the key candidate and the attached answer
  const char* prev_reply;    // PrevReplyUpper
  const char* prefix;        // DepthPrefix on entry
  int view_lines;            // the view's line count, this turn's echo included
  Lines expected;            // the records afterwards
  const char* prefix_after;  // DepthPrefix afterwards
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const LearnCase& c, std::ostream* os) { *os << c.name; }

class Learning : public StoreFixture, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(Learning, WritesTheKeyAndAttachesTheAnswer) {
  const LearnCase& c = GetParam();
  WriteStore(c.records);
  state_.InputUpper = Cp(c.input_upper);
  state_.PrevReplyUpper = Cp(c.prev_reply);
  state_.DepthPrefix = c.prefix;
  const std::string before = folder_.ReadBytes("Base/Words.Dat");

  LearnFrom(Cp(c.shown), Cp(c.shown), c.view_lines);

  EXPECT_EQ(StoreRecords(), c.expected);
  if (c.expected == c.records) {
    EXPECT_EQ(folder_.ReadBytes("Base/Words.Dat"), before);  // nothing was saved
  }
  EXPECT_EQ(state_.DepthPrefix, c.prefix_after);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, Learning,
    ::testing::Values(
        // The first phrase of a dialogue starts a chain at depth 0, whatever the prefix was.
        LearnCase{"FirstLineOfTheViewResetsTheDepth",
                  {"А.^Б;"},
                  "ХОРОШО",
                  "Хорошо.",
                  "",
                  "___",
                  1,
                  {"А.^Б;", "ХОРОШО.^"},
                  ""},
        LearnCase{
            "TwoViewLinesResetTheDepth", {}, "ХОРОШО", "Хорошо.", "", "_", 2, {"ХОРОШО.^"}, ""},
        LearnCase{"ThreeViewLinesGoOneDeeper",
                  {},
                  "А ТЫ КАК?",
                  "А ты как?",
                  "",
                  "_",
                  3,
                  {"__А ТЫ КАК?^"},
                  "__"},
        LearnCase{"EmptyPrefixGrowsToOne", {}, "ДА", "Да.", "", "", 7, {"_ДА.^"}, "_"},
        // Only Russian letters are upper-cased in the key; ё included, Latin letters not.
        LearnCase{"KeyUpperCasesRussianOnly",
                  {},
                  "ЁЛКА, hello",
                  "Ёлка, hello.",
                  "",
                  "",
                  1,
                  {"ЁЛКА, hello.^"},
                  ""},
        // Duplicates: the whole text before "^", prefix included, against the phrase as received.
        LearnCase{"DuplicateWithoutAnswerWritesNothing",
                  {"ПРИВЕТ.^", "КАК ДЕЛА?^"},
                  "ПРИВЕТ.",
                  "Привет.",
                  "КАК ДЕЛА?",
                  "_",
                  3,
                  {"ПРИВЕТ.^", "КАК ДЕЛА?^"},
                  "_"},
        LearnCase{"DuplicateWithAnswerWritesNothing",
                  {"КАК ДЕЛА?^", "ПРИВЕТ.^Здравствуй.;"},
                  "ПРИВЕТ.",
                  "Привет.",
                  "КАК ДЕЛА?",
                  "",
                  3,
                  {"КАК ДЕЛА?^", "ПРИВЕТ.^Здравствуй.;"},
                  ""},
        // Typed without the period, the phrase differs from the key the view's period made.
        LearnCase{"PhraseAsReceivedIsNoDuplicateOfItsShownKey",
                  {"ПРИВЕТ.^"},
                  "ПРИВЕТ",
                  "Привет.",
                  "",
                  "",
                  1,
                  {"ПРИВЕТ.^", "ПРИВЕТ.^"},
                  ""},
        LearnCase{"DeeperKeyIsNoDuplicate",
                  {"_ПРИВЕТ.^"},
                  "ПРИВЕТ.",
                  "Привет.",
                  "",
                  "",
                  1,
                  {"_ПРИВЕТ.^", "ПРИВЕТ.^"},
                  ""},
        LearnCase{"IrregularLineIsNoDuplicate",
                  {"ПРИВЕТ.", "", "_"},
                  "ПРИВЕТ.",
                  "Привет.",
                  "",
                  "",
                  1,
                  {"ПРИВЕТ.", "", "_", "ПРИВЕТ.^"},
                  ""},
        // The answer goes to the first record whose key without prefix is the previous reply;
        // that record moves to the end, after the new one. The answer keeps its case.
        LearnCase{"AnswerAttachedToFirstRecordOfThePreviousReply",
                  {"__КАК ДЕЛА?^Хорошо.;", "ПОКА.^", "КАК ДЕЛА?^"},
                  "НОРМАЛЬНО",
                  "Нормально.",
                  "КАК ДЕЛА?",
                  "",
                  3,
                  {"ПОКА.^", "КАК ДЕЛА?^", "_НОРМАЛЬНО.^", "__КАК ДЕЛА?^Хорошо.;Нормально.;"},
                  "_"},
        LearnCase{"SameAnswerAddedAgain",
                  {"КАК ДЕЛА?^Нормально.;"},
                  "НОРМАЛЬНО",
                  "Нормально.",
                  "КАК ДЕЛА?",
                  "",
                  1,
                  {"НОРМАЛЬНО.^", "КАК ДЕЛА?^Нормально.;Нормально.;"},
                  ""},
        LearnCase{"PreviousReplyEqualToTheNewKey",
                  {},
                  "ПРИВЕТ",
                  "Привет.",
                  "ПРИВЕТ.",
                  "",
                  1,
                  {"ПРИВЕТ.^Привет.;"},
                  ""},
        LearnCase{"PreviousReplyNoKeyAttachesNothing",
                  {"ЧТО?^"},
                  "ДА",
                  "Да.",
                  "ПОВТОРЯЕШЬСЯ.",
                  "",
                  1,
                  {"ЧТО?^", "ДА.^"},
                  ""},
        // The comparison is byte for byte: the lower-case reply is not the key.
        LearnCase{"PreviousReplyComparedExactly",
                  {"КАК ДЕЛА?^"},
                  "ДА",
                  "Да.",
                  "КАК ДЕЛА",
                  "",
                  1,
                  {"КАК ДЕЛА?^", "ДА.^"},
                  ""},
        LearnCase{"EmptyPreviousReplyAttachesNothing",
                  {"КАК ДЕЛА?^"},
                  "ДА",
                  "Да.",
                  "",
                  "",
                  1,
                  {"КАК ДЕЛА?^", "ДА.^"},
                  ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LearningStore, EmptyStoreFileGetsItsHeaderBeforeItsFirstRecord) {
  folder_.WriteBytes("Base/Words.Dat", "");

  state_.InputUpper = Cp("ХОРОШО");
  LearnFrom(Cp("Хорошо."), Cp("Хорошо."), 1);
  EXPECT_EQ(Read("Base/Words.Dat"), (Lines{"Запас выученных фраз", "ХОРОШО.^"}));

  // The first record is a record: a duplicate of it is not learned, and it takes its answer.
  state_.InputUpper = Cp("ХОРОШО.");
  LearnFrom(Cp("Хорошо."), Cp("Хорошо."), 3);
  state_.InputUpper = Cp("ДА.");
  state_.PrevReplyUpper = Cp("ХОРОШО.");
  LearnFrom(Cp("Да."), Cp("Да."), 3);
  EXPECT_EQ(Read("Base/Words.Dat"), (Lines{"Запас выученных фраз", "_ДА.^", "ХОРОШО.^Да.;"}));
}

TEST_F(LearningStore, MissingStoreThrowsAndKeepsTheDepth) {
  state_.InputUpper = Cp("ДА");
  state_.DepthPrefix = "_";
  EXPECT_FILE_ERROR(LearnFrom(Cp("Да."), Cp("Да."), 3), kCannotOpen, store_.path());
  EXPECT_EQ(state_.DepthPrefix, "_");
}

// One turn as the turn runs the phrase base: the lookup, else the fallback and learning.
struct WorkedTurn {
  const char* typed;
  const char* shown;
  const char* reply;
};

TEST_F(LearningStore, WorkedExample) {
  WriteStore({});
  Write("Base/W1.Dat", {"Не знаю.", "А ты?"});
  Write("Base/W2.Dat", {"Понятно.", "Как дела?"});
  state_.PrevReply = Cp("Как дела?");
  state_.PrevReplyUpper = state_.PrevReply;
  // Entry 0 of W2, entry 2 of W1, entry 1 of W2, the one answer, entry 0 of W2.
  random_.Queue({0, 2, 1, 0, 0});
  int view_lines = 0;  // a new dialogue has just emptied the view

  auto run_turn = [&](const WorkedTurn& turn) {
    state_.InputUpper = UpperCyrillic(Cp(turn.typed));
    state_.PrevReplyUpper = UpperCyrillic(state_.PrevReplyUpper);
    const std::string shown = Cp(turn.shown);
    view_lines += 1;  // the echo
    if (!LookUp()) {
      if (FallBackOn(shown) == FallbackOutcome::kHandOverToLearning) {
        LearnFrom(shown, shown, view_lines);
      }
    }
    EXPECT_EQ(Utf(state_.Reply), turn.reply) << turn.typed;
    view_lines += 1;  // the reply
    state_.PrevReply = state_.Reply;
    state_.PrevReplyUpper = state_.Reply;
  };

  run_turn({"хорошо", "Хорошо.", "Понятно."});
  EXPECT_EQ(Read("Base/W1.Dat"), (Lines{"Не знаю.", "А ты?", "Хорошо."}));
  EXPECT_EQ(StoreRecords(), Lines{"ХОРОШО.^"});
  const std::uint64_t reads_after_first_turn = store_.reads();

  run_turn({"а ты как?", "А ты как?", "Хорошо."});
  EXPECT_EQ(Read("Base/W2.Dat"), (Lines{"Понятно.", "Как дела?", "А ты как?"}));
  EXPECT_EQ(StoreRecords(), (Lines{"ХОРОШО.^", "_А ТЫ КАК?^"}));

  run_turn({"отлично", "Отлично.", "Как дела?"});
  EXPECT_EQ(Read("Base/W2.Dat"), (Lines{"Понятно.", "Как дела?", "А ты как?", "Отлично."}));
  EXPECT_EQ(StoreRecords(), (Lines{"_А ТЫ КАК?^", "__ОТЛИЧНО.^", "ХОРОШО.^Отлично.;"}));

  run_turn({"хорошо. а у тебя?", "Хорошо. а у тебя?", "Отлично."});
  EXPECT_EQ(state_.ContextDepth, 1);
  // The record answered from (its number counts the places of records moved before it).
  EXPECT_EQ(Utf(store_.Line(state_.ContextLine)), "ХОРОШО.^Отлично.;");
  EXPECT_EQ(StoreRecords(), (Lines{"_А ТЫ КАК?^", "__ОТЛИЧНО.^", "ХОРОШО.^Отлично.;"}));

  run_turn({"ну и ладно", "Ну и ладно.", "Понятно."});
  EXPECT_EQ(state_.ContextDepth, 0);
  EXPECT_EQ(Read("Base/W1.Dat"), (Lines{"Не знаю.", "А ты?", "Хорошо."}));
  EXPECT_EQ(Read("Base/W2.Dat"),
            (Lines{"Понятно.", "Как дела?", "А ты как?", "Отлично.", "Ну и ладно."}));
  EXPECT_EQ(StoreRecords(), (Lines{"_А ТЫ КАК?^", "ХОРОШО.^Отлично.;", "___НУ И ЛАДНО.^",
                                   "__ОТЛИЧНО.^Ну и ладно.;"}));
  EXPECT_EQ(random_.requests, (std::vector<int>{2, 3, 3, 1, 4}));
  // What the store saved itself it holds: the later turns read the file no more.
  EXPECT_EQ(store_.reads(), reads_after_first_turn);
}

}  // namespace
}  // namespace besedka::testing
