// The commit record of a write of several files: what it says comes back whole, and a record that
// is torn or altered, or that would rename anything but its targets' own temporary files, is
// never taken for one.
#include "io/CommitRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace besedka {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = "/data/besedka/Base";

std::vector<PendingRename> TwoRenames() {
  return {{kFolder / "Words.Dat", ".Words.Dat.tmp-41-0"},
          {kFolder / "Words.Dat.bak", ".Words.Dat.bak.tmp-41-1"}};
}

TEST(CommitRecordTest, ARecordGivesBackItsRenamesAgainstTheFolderItIsReadFrom) {
  const std::string bytes = EncodeCommitRecord(TwoRenames(), kFolder);
  EXPECT_EQ(TwoRenames(), DecodeCommitRecord(bytes, kFolder));
  // Targets in the folder are kept relative to it: the working folder may have been moved.
  const fs::path moved = "/elsewhere/Base";
  const auto renames = DecodeCommitRecord(bytes, moved);
  ASSERT_TRUE(renames);
  EXPECT_EQ(moved / "Words.Dat", (*renames)[0].target);
  EXPECT_EQ(moved / ".Words.Dat.bak.tmp-41-1", (*renames)[1].TemporaryPath());
}

TEST(CommitRecordTest, ATargetOutsideTheFolderAndAnyByteInANameComeBack) {
  const std::vector<PendingRename> renames = {
      {"/other/place/W1.Dat", ".W1.Dat.tmp-7-3"},
      {kFolder / "name with\nbreak and 12 spaces", ".name with\nbreak and 12 spaces.tmp-7-4"}};
  EXPECT_EQ(renames, DecodeCommitRecord(EncodeCommitRecord(renames, kFolder), kFolder));
}

TEST(CommitRecordTest, ATornOrAlteredRecordIsNoRecord) {
  const std::string whole = EncodeCommitRecord(TwoRenames(), kFolder);
  // Every cut short of the whole record: a record torn at any byte.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(DecodeCommitRecord(whole.substr(0, size), kFolder)) << size;
  }
  std::string altered = whole;
  altered[whole.find("Words")] = 'V';
  EXPECT_FALSE(DecodeCommitRecord(altered, kFolder));
  EXPECT_FALSE(DecodeCommitRecord(whole + "x", kFolder));
}

TEST(CommitRecordTest, ARecordNamingAnotherFileThanATargetsTemporaryIsRefused) {
  for (const std::string temporary : {"W1.Dat", ".W1.Dat.tmp-", "../.Words.Dat.tmp-1-0",
                                      "x/.Words.Dat.tmp-1-0", ".Words.Dat.bak.tmp-1-0"}) {
    const std::vector<PendingRename> renames = {{kFolder / "Words.Dat", temporary}};
    EXPECT_FALSE(DecodeCommitRecord(EncodeCommitRecord(renames, kFolder), kFolder)) << temporary;
  }
}

TEST(CommitRecordTest, RecordNamesAreUniqueAndKnownByTheirForm) {
  const std::string first = NewCommitRecordName();
  EXPECT_NE(first, NewCommitRecordName());
  EXPECT_TRUE(IsCommitRecordName(first));
  for (const char* other :
       {".besedka.commit-", ".besedka.commit-12", ".besedka.commit-12-", ".besedka.commit-1-2-3",
        ".besedka.commit-1-2.tmp-3-4", ".besedka.lock", ".Words.Dat.tmp-1-2"}) {
    EXPECT_FALSE(IsCommitRecordName(other)) << other;
  }
}

}  // namespace
}  // namespace besedka
