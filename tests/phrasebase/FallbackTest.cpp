#include "phrasebase/Fallback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "StoreFixture.h"
#include "io/FileError.h"
#include "support/ExpectFileError.h"

namespace besedka::testing {
namespace {

using FallbackNames = StoreFixture;

class Fallback : public StoreFixture {
 protected:
  void SetUp() override {
    Write("Base/W1.Dat", {"Не знаю.", "А ты?", "Ладно."});
    Write("Base/W2.Dat", {"Понятно.", "Ага."});
  }
  using StoreFixture::FallBackOn;
  FallbackOutcome FallBackOn(const char* shown) { return StoreFixture::FallBackOn(Cp(shown)); }
};

// The reply file follows the phrase's last character only; every entry, 0 included, can be drawn.
struct ReplyCase {
  const char* name;
  const char* shown;
  int draw;
  const char* reply;
  int entries;  // of the file drawn from
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class FallbackReply : public Fallback, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(FallbackReply, DrawsFromTheFileTheLastCharacterNames) {
  const ReplyCase& c = GetParam();
  random_.Queue({c.draw});
  FallBackOn(c.shown);
  EXPECT_EQ(Utf(state_.Reply), c.reply);
  EXPECT_EQ(random_.requests, std::vector<int>{c.entries});
}

INSTANTIATE_TEST_SUITE_P(
    Phrases, FallbackReply,
    ::testing::Values(ReplyCase{"QuestionFirstEntry", "Как дела?", 0, "Не знаю.", 3},
                      ReplyCase{"QuestionLastEntry", "Как дела?", 2, "Ладно.", 3},
                      ReplyCase{"Statement", "Как дела.", 1, "Ага.", 2},
                      ReplyCase{"QuestionMarkInsideIsNoQuestion", "Что? ладно.", 0, "Понятно.", 2},
                      ReplyCase{"Exclamation", "Ура!", 0, "Понятно.", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The phrase is stored in W1 after a reply holding "?" anywhere, else in W2.
struct StoreCase {
  const char* name;
  const char* prev_reply;
  const char* shown;
  Lines w1;
  Lines w2;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class FallbackStore : public Fallback, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(FallbackStore, StoresThePhraseByThePreviousReply) {
  const StoreCase& c = GetParam();
  state_.PrevReply = Cp(c.prev_reply);
  EXPECT_EQ(FallBackOn(c.shown), FallbackOutcome::kHandOverToLearning);
  EXPECT_EQ(Read("Base/W1.Dat"), c.w1);
  EXPECT_EQ(Read("Base/W2.Dat"), c.w2);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FallbackStore,
    ::testing::Values(
        StoreCase{"QuestionInTheMiddle",
                  "Как дела? Расскажи.",
                  "Ну ладно.",
                  {"Не знаю.", "А ты?", "Ладно.", "Ну ладно."},
                  {"Понятно.", "Ага."}},
        StoreCase{"QuestionFirst",
                  "?",
                  "Да.",
                  {"Не знаю.", "А ты?", "Ладно.", "Да."},
                  {"Понятно.", "Ага."}},
        StoreCase{"NoQuestion",
                  "Понятно.",
                  "Ну ладно.",
                  {"Не знаю.", "А ты?", "Ладно."},
                  {"Понятно.", "Ага.", "Ну ладно."}},
        // The target need not be the reply file: a question after a statement goes to W2.
        StoreCase{"QuestionAfterStatement",
                  "Понятно.",
                  "Что нового?",
                  {"Не знаю.", "А ты?", "Ладно."},
                  {"Понятно.", "Ага.", "Что нового?"}},
        // Entry 0 is never taken for a duplicate, so the phrase is stored again.
        StoreCase{"EqualToEntryZeroIsStored",
                  "Ну?",
                  "Понятно.",
                  {"Не знаю.", "А ты?", "Ладно.", "Понятно."},
                  {"Понятно.", "Ага."}},
        // Standing only in W1, a statement after a question lands in W1 a second time.
        StoreCase{"StandingInTheOtherFileIsStored",
                  "Да?",
                  "Ладно.",
                  {"Не знаю.", "А ты?", "Ладно.", "Ладно."},
                  {"Понятно.", "Ага."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fallback, PhraseStandingInTheReplyFileIsStoredNowhere) {
  state_.PrevReply = Cp("Как дела?");
  const std::string w1 = folder_.ReadBytes("Base/W1.Dat");
  const std::string w2 = folder_.ReadBytes("Base/W2.Dat");
  random_.Queue({1});

  EXPECT_EQ(FallBackOn("Ага."), FallbackOutcome::kHandOverToLearning);

  EXPECT_EQ(Utf(state_.Reply), "Ага.");
  EXPECT_EQ(folder_.ReadBytes("Base/W1.Dat"), w1);
  EXPECT_EQ(folder_.ReadBytes("Base/W2.Dat"), w2);
}

TEST_F(Fallback, EmptyPreviousReplyLearnsNothing) {
  const std::string w1 = folder_.ReadBytes("Base/W1.Dat");
  const std::string w2 = folder_.ReadBytes("Base/W2.Dat");

  EXPECT_EQ(FallBackOn("Ну ладно."), FallbackOutcome::kEnd);

  EXPECT_EQ(Utf(state_.Reply), "Понятно.");
  EXPECT_EQ(folder_.ReadBytes("Base/W1.Dat"), w1);
  EXPECT_EQ(folder_.ReadBytes("Base/W2.Dat"), w2);
}

// The first turn of a run learns only a phrase that already stands in its reply file.
TEST_F(Fallback, EmptyPreviousReplyStillHandsOverADuplicate) {
  EXPECT_EQ(FallBackOn("Ага."), FallbackOutcome::kHandOverToLearning);
}

TEST_F(Fallback, EmptyReplyFileGivesAnEmptyReplyAndGoesOn) {
  folder_.WriteBytes("Base/W2.Dat", "");
  state_.Reply = Cp("прежний");
  state_.PrevReply = Cp("Ну.");

  EXPECT_EQ(FallBackOn("Да."), FallbackOutcome::kHandOverToLearning);

  EXPECT_EQ(state_.Reply, "");
  EXPECT_EQ(Read("Base/W2.Dat"), Lines{"Да."});
}

TEST_F(Fallback, MissingReplyFileThrowsBeforeTheReply) {
  std::filesystem::remove(folder_ / "Base/W2.Dat");
  state_.Reply = Cp("прежний");
  state_.PrevReply = Cp("Ну.");
  EXPECT_FILE_ERROR(FallBackOn("Да."), kCannotOpen, work_.Resolve(files::kStatementReplies));
  EXPECT_EQ(Utf(state_.Reply), "прежний");
}

TEST_F(Fallback, MissingTargetFileThrowsAfterTheReply) {
  std::filesystem::remove(folder_ / "Base/W1.Dat");
  state_.PrevReply = Cp("Как?");
  EXPECT_FILE_ERROR(FallBackOn("Да."), kCannotOpen, work_.Resolve(files::kQuestionReplies));
  EXPECT_EQ(Utf(state_.Reply), "Понятно.");
  EXPECT_EQ(Read("Base/W2.Dat"), (Lines{"Понятно.", "Ага."}));
}

// The files are found whatever the case of their names on disk.
TEST_F(FallbackNames, FallbackFilesFoundRegardlessOfCase) {
  Write("base/w2.dat", {"Понятно."});
  Write("base/w1.dat", {"Не знаю."});
  state_.PrevReply = Cp("Что?");

  EXPECT_EQ(FallBackOn(Cp("Да.")), FallbackOutcome::kHandOverToLearning);

  EXPECT_EQ(Utf(state_.Reply), "Понятно.");
  EXPECT_EQ(Read("base/w1.dat"), (Lines{"Не знаю.", "Да."}));
}

}  // namespace
}  // namespace besedka::testing
