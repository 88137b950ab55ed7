/*
 * Drives the idle tick of a chat against a real remark file in a temporary folder, with scripted
 * random numbers and a fake host that records what is shown. Each test moves the count of silent
 * ticks, PauseTicks, either by ticking or by setting it directly, and checks when a remark comes,
 * what it leaves in the chat state and what resets the count. A threshold is drawn anew on each
 * tick, so a test scripts one for each tick it runs.
 */
#include "history/IdleRemarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/IdleTick.h"
#include "engine/Turn.h"
#include "io/FileError.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseStore.h"
#include "support/ExpectFileError.h"
#include "support/FakeTurnHost.h"
#include "support/Printers.h"
#include "support/ScriptedRandom.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using testing::FakeTurnHost;
using testing::ScriptedRandom;
using testing::TempFolder;
using Lines = std::vector<std::string>;

class IdleRemarksTest : public ::testing::Test {
 protected:
  IdleRemarksTest() : folder_(temp_.path()) {
    temp_.WritePlainLines("Base/Pause.Dat", {"Помолчим?", "Ты здесь?"});
  }

  // One tick whose threshold is drawn as `threshold`; `entry` is the remark's row if one comes.
  bool Tick(int threshold, int entry = 0) {
    // Draws count from 0 and the threshold from 1, so 60 is scripted as 59. The row is queued
    // behind it and is used only if the remark comes.
    random_.Queue({threshold - 1, entry});
    const bool shown = IdleTick(state_, host_, folder_, random_);
    if (!shown) random_ = ScriptedRandom();  // the row draw was not asked for
    return shown;
  }
  // Ticks with the threshold until a remark comes; the number of the tick that brought it.
  int TicksUntilRemark(int threshold, int most = 200) {
    for (int tick = 1; tick <= most; ++tick) {
      if (Tick(threshold)) return tick;
    }
    // No tick has the number 0, so a remark that never came fails the comparison with the expected
    // tick.
    return 0;
  }

  // Declared before folder_, which is built from its path; members are initialised in order of
  // declaration.
  TempFolder temp_;
  WorkFolder folder_;
  ScriptedRandom random_;
  FakeTurnHost host_;
  ChatState state_;
};

class IdleThreshold : public IdleRemarksTest, public ::testing::WithParamInterface<int> {};

TEST_P(IdleThreshold, RemarkComesOnTheTickThatReachesTheThreshold) {
  EXPECT_EQ(GetParam(), TicksUntilRemark(GetParam()));
  EXPECT_EQ(0, state_.PauseTicks);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, IdleThreshold, ::testing::Values(60, 75, 90));

TEST_F(IdleRemarksTest, ThresholdIsRedrawnAfterAReseedWhileBelowSixty) {
  // The draws give 1, 59 and 90: the first two are below 60 and are rejected, the third is
  // accepted. There is one reseed for each draw, the first included.
  random_.Queue({0, 58, 89});
  EXPECT_EQ(90, DrawIdleThreshold(random_));
  EXPECT_EQ(3, random_.reseeds);
  EXPECT_EQ((std::vector<int>{90, 90, 90}), random_.requests);
}

TEST_F(IdleRemarksTest, GeneratorStuckBelowSixtyEndsAtTheLatestThreshold) {
  // An exhausted script gives 0 for ever; the tick must not hang.
  EXPECT_EQ(90, DrawIdleThreshold(random_));
}

TEST_F(IdleRemarksTest, FiftyNineSilentTicksNeverBringARemark) {
  for (int tick = 1; tick <= 59; ++tick) ASSERT_FALSE(Tick(60)) << tick;
  EXPECT_EQ(59, state_.PauseTicks);
  EXPECT_TRUE(host_.events.empty());
}

TEST_F(IdleRemarksTest, RemarkIsTheReplyShownInTheRemarkLookThenTheReplyCue) {
  state_.PauseTicks = 59;
  // The tick raises the count from 59 to 60, which meets the threshold; row 1 is the second line
  // of the file.
  ASSERT_TRUE(Tick(60, 1));
  EXPECT_EQ(Utf8ToCp1251("Ты здесь?"), state_.Reply);
  EXPECT_EQ((Lines{"remark Ты здесь?", "cue Reply"}), host_.events);
  EXPECT_EQ(std::vector<LineLook>{FakeTurnHost::kRemarkLook}, host_.view_looks);
  EXPECT_EQ((std::vector<int>{90, 2}), random_.requests);
  EXPECT_EQ(0, host_.transcript.lines().Count());
  EXPECT_EQ(0, state_.PauseTicks);
}

TEST_F(IdleRemarksTest, RemarkStartsTheCountAfresh) {
  state_.PauseTicks = 59;
  ASSERT_TRUE(Tick(60));
  EXPECT_EQ(60, TicksUntilRemark(60));
}

TEST_F(IdleRemarksTest, CompletedTurnStartsTheCountAfresh) {
  temp_.WritePlainLines("Base/Words.Dat", {"Phrases"});
  temp_.WritePlainLines("Base/W2.Dat", {"Понятно."});
  for (int tick = 1; tick <= 50; ++tick) ASSERT_FALSE(Tick(60));
  PhraseStore store(folder_.Resolve(files::kWords));
  host_.SetInput("привет");
  RunTurn(state_, host_, TurnContext{folder_, store, random_});
  random_ = ScriptedRandom();
  // Without the reset by the turn, the 50 ticks before it would count and the remark would come on
  // the 10th.
  EXPECT_EQ(60, TicksUntilRemark(60));
}

TEST_F(IdleRemarksTest, EmptyRemarkFileGivesAnEmptyLineWithTheCue) {
  temp_.WriteBytes("Base/Pause.Dat", "");
  state_.Reply = "old";
  state_.PauseTicks = 89;
  ASSERT_TRUE(Tick(90));
  EXPECT_EQ((Lines{"remark ", "cue Reply"}), host_.events);
  EXPECT_EQ("", state_.Reply);
  EXPECT_EQ(0, state_.PauseTicks);
}

TEST_F(IdleRemarksTest, MissingRemarkFileIsReportedAndTheCountKeptForTheNextTry) {
  std::filesystem::remove(temp_ / "Base/Pause.Dat");
  state_.PauseTicks = 59;
  state_.Reply = "old";
  for (int expected_count : {60, 61}) {
    EXPECT_FILE_ERROR(Tick(60), kCannotOpen, temp_.path() / "Base" / "Pause.Dat");
    EXPECT_EQ(expected_count, state_.PauseTicks);
    // The exception leaves Tick before its own reset, so what remains of the script is dropped
    // here, or it would shift the next tick's draws.
    random_ = ScriptedRandom();
  }
  EXPECT_TRUE(host_.events.empty());
  EXPECT_EQ("old", state_.Reply);

  temp_.WritePlainLines("Base/Pause.Dat", {"Помолчим?"});
  // The count goes from 61 to 62, past the threshold of 60: a remark is due at or above the
  // threshold, not only on equality.
  EXPECT_TRUE(Tick(60));
  EXPECT_EQ((Lines{"remark Помолчим?", "cue Reply"}), host_.events);
}

}  // namespace
}  // namespace besedka
