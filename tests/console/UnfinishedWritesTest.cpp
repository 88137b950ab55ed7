// A start that finds a write of several files half renamed: it finishes the write when it has the
// folder to itself, leaves it alone while a chat or a run holds the folder's lock (that one
// finished it when it started), and reports a write it cannot finish instead of reading on.
#include "session/UnfinishedWrites.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/CommitRecord.h"
#include "io/FileError.h"
#include "support/RunBesedka.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "ui/console/tool/BaseTool.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class UnfinishedWritesTest : public ::testing::Test {
 protected:
  const std::string kOld = Utf8ToCp1251("Запас\r\nСТАРОЕ^Было.;\r\n");
  const std::string kNew = Utf8ToCp1251("Запас\r\nНОВОЕ^Стало.;\r\n");

  // Words.Dat and its backup as a batch killed before its renames leaves them.
  UnfinishedWritesTest() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string pid = std::to_string(child);
    const fs::path base = temp_ / "Base";
    renames_ = {{base / "Words.Dat", ".Words.Dat.tmp-" + pid + "-0"},
                {base / "Words.Dat.bak", ".Words.Dat.bak.tmp-" + pid + "-1"}};
    temp_.WriteBytes("Base/Words.Dat", kOld);
    temp_.WriteBytes("Base/" + renames_[0].temporary, kNew);
    temp_.WriteBytes("Base/" + renames_[1].temporary, kOld);
    record_ = "Base/.besedka.commit-" + pid + "-2";
    temp_.WriteBytes(record_, EncodeCommitRecord(renames_, base));
  }

  bool Finished() const {
    return temp_.ReadBytes("Base/Words.Dat") == kNew &&
           temp_.ReadBytes("Base/Words.Dat.bak") == kOld && !fs::exists(temp_ / record_) &&
           !fs::exists(renames_[0].TemporaryPath()) && !fs::exists(renames_[1].TemporaryPath());
  }

  TempFolder temp_;
  std::vector<PendingRename> renames_;
  std::string record_;
};

TEST_F(UnfinishedWritesTest, WhileAChatHoldsTheFolderTheWriteIsLeftForTheStartThatCanFinishIt) {
  const std::string lock = (temp_ / "Base/.besedka.lock").string();
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_LE(0, fd);
  ASSERT_EQ(0, ::flock(fd, LOCK_SH | LOCK_NB));
  FinishUnfinishedWrites(WorkFolder(temp_.path()));
  // Not even the sweep takes the temporaries the record names.
  EXPECT_EQ(kOld, temp_.ReadBytes("Base/Words.Dat"));
  EXPECT_TRUE(fs::exists(temp_ / record_));
  EXPECT_TRUE(fs::exists(renames_[0].TemporaryPath()));
  EXPECT_TRUE(fs::exists(renames_[1].TemporaryPath()));
  ::close(fd);
  FinishUnfinishedWrites(WorkFolder(temp_.path()));
  EXPECT_TRUE(Finished());
}

TEST_F(UnfinishedWritesTest, EveryCommandOfTheToolFinishesTheWriteBeforeItReadsTheStore) {
  const testing::ProgramResult result =
      testing::Captured([&](std::ostream& out, std::ostream& err) {
        return RunBase(WorkFolder(temp_.path()), {"export"}, out, err);
      });
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Запас\nНОВОЕ^Стало.;\n", result.out);
  EXPECT_TRUE(Finished());
}

TEST_F(UnfinishedWritesTest, AWriteThatCannotBeFinishedStopsTheStartWithTheFilesName) {
  fs::create_directories(temp_ / "Base/Words.Dat.bak/inside");
  const testing::ProgramResult started = testing::RunBesedka(temp_, "base stats", "", "/dev/null");
  EXPECT_EQ(1, started.status);
  EXPECT_EQ("", started.out);
  EXPECT_EQ("besedka: Cannot create file " + (temp_ / "Base/Words.Dat.bak").string() +
                ": is a directory\n",
            started.err);
  // Nothing is lost: the next start, with the folder out of the way, finishes it.
  fs::remove_all(temp_ / "Base/Words.Dat.bak");
  EXPECT_EQ(0, testing::RunBesedka(temp_, "base stats", "", "/dev/null").status);
  EXPECT_TRUE(Finished());
}

}  // namespace
}  // namespace besedka
