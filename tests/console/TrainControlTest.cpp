// A run of `train` driven by a caller other than the terminal: where it stands is reported, a
// cancel between lines writes nothing, and a chat holding the folder's lock shared runs it
// without the lock of its own that the share would refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "session/BaseLock.h"
#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "ui/console/tool/Train.h"
#include "ui/console/tool/TrainControl.h"

namespace besedka {
namespace {

using Result = testing::ProgramResult;

// Draws 0 and acts at its `at`th draw (from 1; 0: never): the turns draw as they go, so the act
// comes between two of the run's lines.
class ActingRandom : public Random {
 public:
  ActingRandom(int at, std::function<void()> act) : at_(at), act_(std::move(act)) {}
  void Reseed() override {}
  int RandomBelow(int) override {
    if (++draws_ == at_) act_();
    return 0;
  }

 private:
  int at_;
  std::function<void()> act_;
  int draws_ = 0;
};

class TrainControlTest : public testing::BaseFolderTest<> {
 protected:
  TrainControlTest() {
    testing::WriteSmallBase(temp_);
    temp_.WriteBytes("lines.txt", "привет\nкак дела\nчто нового\n\nпока\n");
  }

  Result Run(TrainControl& control, int cancel_at = 0) {
    return RunActing(control, cancel_at, [&] { control.cancel = true; });
  }
  Result RunActing(TrainControl& control, int at, std::function<void()> act) {
    ActingRandom random(at, std::move(act));
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return Train(WorkFolder(temp_.path()), TrainOptions{.file = temp_ / "lines.txt"}, random, out,
                   err, &control);
    });
  }

  std::string AllFiles() const { return Bytes("Words.Dat") + Bytes("W1.Dat") + Bytes("W2.Dat"); }
};

TEST_F(TrainControlTest, ReportsTheLinesOfAllFromTheFirstToTheLast) {
  std::vector<TrainProgress> reports;
  TrainControl control;
  control.progress = [&](const TrainProgress& progress) { reports.push_back(progress); };
  const Result result = Run(control);
  ASSERT_EQ(0, result.status) << result.err;
  ASSERT_GE(reports.size(), 2u);
  EXPECT_EQ(0u, reports.front().lines);
  EXPECT_EQ(0u, reports.front().turns);
  EXPECT_EQ(5u, reports.back().lines);
  EXPECT_EQ(5u, reports.back().total);
  EXPECT_EQ(4u, reports.back().turns);
  for (std::size_t i = 1; i < reports.size(); ++i) {
    EXPECT_LE(reports[i - 1].lines, reports[i].lines);
    EXPECT_LE(reports[i - 1].seconds, reports[i].seconds);
  }
  EXPECT_NE(result.out.find("4 turns"), std::string::npos) << result.out;
}

TEST_F(TrainControlTest, ACancelledRunWritesNothingAndSaysNothing) {
  const std::string before = AllFiles();
  // Before the first line, after the first turn's draws, and in the second dialogue.
  for (const int at : {-1, 1, 4}) {
    SCOPED_TRACE(at);
    TrainControl control;
    if (at < 0) control.cancel = true;
    const Result result = Run(control, at);
    EXPECT_EQ(kTrainCancelled, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(before, AllFiles());
  }
  // The same run not cancelled does write: the check above could not pass by accident.
  TrainControl control;
  ASSERT_EQ(0, Run(control).status);
  EXPECT_NE(before, AllFiles());
}

TEST_F(TrainControlTest, UnderAChatsSharedLockOnlyTheChatsOwnRunGoesOn) {
  BaseLock chat;
  ASSERT_TRUE(chat.TryTakeShared(WorkFolder(temp_.path())));
  const std::string before = AllFiles();

  TrainControl tool;
  const Result refused = Run(tool);
  EXPECT_EQ(1, refused.status);
  EXPECT_EQ("besedka: a chat is open on this folder; close it first\n", refused.err);
  EXPECT_EQ(before, AllFiles());

  TrainControl window;
  window.chat_holds_lock = true;
  const Result ran = Run(window);
  EXPECT_EQ(0, ran.status) << ran.err;
  EXPECT_NE(before, AllFiles());
}

TEST_F(TrainControlTest, UnderAChatsShareAnotherCopysSaveDuringTheRunIsNotWrittenOver) {
  BaseLock chat;
  ASSERT_TRUE(chat.TryTakeShared(WorkFolder(temp_.path())));
  // Each of the files a run learns into, saved by another chat between two lines.
  for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat"}) {
    SCOPED_TRACE(name);
    testing::WriteSmallBase(temp_);
    std::string theirs;
    TrainControl window;
    window.chat_holds_lock = true;
    const Result result = RunActing(window, 2, [&] {
      Write(name, {"Фразы Собеседника", "ИХ КЛЮЧ.^Их ответ.;"});
      theirs = AllFiles();
    });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(
        "besedka: another copy of the program saved the Base files during the run\n"
        "besedka: nothing was written.\n",
        result.err);
    EXPECT_EQ(theirs, AllFiles());
  }
}

}  // namespace
}  // namespace besedka
