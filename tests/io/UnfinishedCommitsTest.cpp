// A write of several files that its run left half renamed, as the next start finds it: the
// commit record and what is left of its temporary files. Finishing it gives the new files; a torn
// record is dropped, the files stay old, and the temporaries go with the dead runs' litter, which
// never takes a temporary that a whole record still names.
#include "io/UnfinishedCommits.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/AtomicFile.h"
#include "io/CommitRecord.h"
#include "io/FileError.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The pid of a process that has ended: the run that was killed.
pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::vector<std::string> Names(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Words.Dat and its backup as a killed batch leaves them: both old, both new contents in the
// dead run's temporary files, and its record naming the two renames.
struct KilledBatch {
  explicit KilledBatch(const TempFolder& folder) : folder(folder) {
    const std::string pid = std::to_string(DeadPid());
    renames = {{folder / "Words.Dat", ".Words.Dat.tmp-" + pid + "-0"},
               {folder / "Words.Dat.bak", ".Words.Dat.bak.tmp-" + pid + "-1"}};
    record = ".besedka.commit-" + pid + "-2";
    folder.WriteBytes("Words.Dat", "old store");
    folder.WriteBytes("Words.Dat.bak", "old backup");
    folder.WriteBytes(renames[0].temporary, "new store");
    folder.WriteBytes(renames[1].temporary, "new backup");
    folder.WriteBytes(record, EncodeCommitRecord(renames, folder.path()));
  }
  // The rename of `i` was done before the kill.
  void Renamed(std::size_t i) const { fs::rename(renames[i].TemporaryPath(), renames[i].target); }

  const TempFolder& folder;
  std::vector<PendingRename> renames;
  std::string record;
};

TEST(UnfinishedCommitsTest, TheRenamesLeftAreFinishedWhateverPartWasDone) {
  struct Case {
    const char* name;
    std::vector<std::size_t> renamed_before_the_kill;
  };
  for (const Case& c : {Case{"none", {}}, Case{"the first", {0}}, Case{"both", {0, 1}}}) {
    TempFolder folder;
    const KilledBatch batch(folder);
    for (const std::size_t i : c.renamed_before_the_kill) batch.Renamed(i);
    ASSERT_TRUE(HasUnfinishedCommits(folder.path()));
    FinishUnfinishedCommits(folder.path());
    EXPECT_EQ("new store", folder.ReadBytes("Words.Dat")) << c.name;
    EXPECT_EQ("new backup", folder.ReadBytes("Words.Dat.bak")) << c.name;
    EXPECT_EQ((std::vector<std::string>{"Words.Dat", "Words.Dat.bak"}), Names(folder)) << c.name;
    EXPECT_FALSE(HasUnfinishedCommits(folder.path()));
  }
}

TEST(UnfinishedCommitsTest, ATornRecordIsDroppedAndItsTemporariesGoWithTheDeadRunsLitter) {
  TempFolder folder;
  const KilledBatch batch(folder);
  const std::string whole = folder.ReadBytes(batch.record);
  folder.WriteBytes(batch.record, whole.substr(0, whole.size() / 2));
  FinishUnfinishedCommits(folder.path());
  EXPECT_EQ("old store", folder.ReadBytes("Words.Dat"));
  EXPECT_EQ("old backup", folder.ReadBytes("Words.Dat.bak"));
  EXPECT_EQ((std::vector<std::string>{batch.renames[1].temporary, batch.renames[0].temporary,
                                      "Words.Dat", "Words.Dat.bak"}),
            Names(folder));
  RemoveDeadTemporaries(folder.path());
  EXPECT_EQ((std::vector<std::string>{"Words.Dat", "Words.Dat.bak"}), Names(folder));
}

TEST(UnfinishedCommitsTest, TheSweepLeavesTheTemporariesThatAWholeRecordNames) {
  TempFolder folder;
  const KilledBatch batch(folder);
  const std::string litter = ".Words.Dat.tmp-" + std::to_string(DeadPid()) + "-9";
  folder.WriteBytes(litter, "a save killed on its own");
  // Another copy's save of the same file sweeps its dead temporaries; so does a start.
  WriteFileAtomically(folder / "Words.Dat", "old store");
  RemoveDeadTemporaries(folder.path());
  EXPECT_FALSE(fs::exists(folder / litter));
  FinishUnfinishedCommits(folder.path());
  EXPECT_EQ("new store", folder.ReadBytes("Words.Dat"));
  EXPECT_EQ("new backup", folder.ReadBytes("Words.Dat.bak"));
  EXPECT_EQ((std::vector<std::string>{"Words.Dat", "Words.Dat.bak"}), Names(folder));
}

TEST(UnfinishedCommitsTest, ARenameThatFailsKeepsTheRecordForTheNextStartAndSaysWhichFile) {
  TempFolder folder;
  const KilledBatch batch(folder);
  fs::remove(folder / "Words.Dat.bak");
  fs::create_directories(folder / "Words.Dat.bak" / "inside");
  try {
    FinishUnfinishedCommits(folder.path());
    ADD_FAILURE() << "the rename over a folder was reported done";
  } catch (const FileError& error) {
    EXPECT_EQ(FileError::Kind::kCannotCreate, error.kind());
    EXPECT_EQ(folder / "Words.Dat.bak", error.path());
  }
  EXPECT_EQ("new store", folder.ReadBytes("Words.Dat"));
  EXPECT_TRUE(fs::exists(folder / batch.record));
  EXPECT_TRUE(fs::exists(batch.renames[1].TemporaryPath()));
  // Once the folder is out of the way, the next start finishes it.
  fs::remove_all(folder / "Words.Dat.bak");
  FinishUnfinishedCommits(folder.path());
  EXPECT_EQ("new backup", folder.ReadBytes("Words.Dat.bak"));
  EXPECT_EQ((std::vector<std::string>{"Words.Dat", "Words.Dat.bak"}), Names(folder));
}

TEST(UnfinishedCommitsTest, AFolderWithoutRecordsIsLeftAlone) {
  TempFolder folder;
  folder.WriteBytes("Words.Dat", "store");
  EXPECT_FALSE(HasUnfinishedCommits(folder.path()));
  EXPECT_FALSE(HasUnfinishedCommits(folder / "missing"));
  FinishUnfinishedCommits(folder.path());
  FinishUnfinishedCommits(folder / "missing");
  EXPECT_EQ((std::vector<std::string>{"Words.Dat"}), Names(folder));
}

}  // namespace
}  // namespace besedka
