// Files replaced together: all of them, or, when one cannot be written, none.
#include "phrasebase/FileBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/FileError.h"
#include "support/ExpectFileError.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

using testing::TempFolder;

// Directory iteration has no defined order, so the names are sorted to let a test compare the
// whole listing with a fixed list. Subfolders are listed too, by name only.
std::vector<std::string> Names(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileBatchTest, WritesEveryFileAndKeepsTheirPermissions) {
  TempFolder temp;
  temp.WriteBytes("a.txt", "old a");
  ::chmod((temp / "a.txt").c_str(), 0600);
  FileBatch batch;
  // No mode is given for the file that already exists: it has to come out with the 0600 set above,
  // not with a default.
  batch.Add(temp / "a.txt", "new a");
  batch.Add(temp / "b.txt", "new b", 0640);
  batch.Commit();
  EXPECT_EQ("new a", temp.ReadBytes("a.txt"));
  EXPECT_EQ("new b", temp.ReadBytes("b.txt"));
  struct stat info {};
  ASSERT_EQ(0, ::stat((temp / "a.txt").c_str(), &info));
  // The mask drops the file type bits that st_mode also carries, leaving only the permissions.
  EXPECT_EQ(0600u, info.st_mode & 0777);
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), Names(temp));
}

TEST(FileBatchTest, OneFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
  // Two ways to fail: first the parent folder "missing" does not exist, then a folder already
  // holds the name b.txt.
  for (const bool folder_in_the_way : {false, true}) {
    TempFolder temp;
    temp.WriteBytes("a.txt", "old a");
    std::filesystem::path second = temp / "missing" / "b.txt";
    if (folder_in_the_way) {
      std::filesystem::create_directory(temp / "b.txt");
      second = temp / "b.txt";
    }
    FileBatch batch;
    // The writable file is added first, so the failure of the second shows that a.txt is not
    // replaced on its own.
    batch.Add(temp / "a.txt", "new a");
    batch.Add(second, "new b");
    EXPECT_FILE_ERROR(batch.Commit(), kCannotCreate, second);
    EXPECT_EQ("old a", temp.ReadBytes("a.txt"));
    // No temporary file is left behind.
    const std::vector<std::string> expected = folder_in_the_way
                                                  ? std::vector<std::string>{"a.txt", "b.txt"}
                                                  : std::vector<std::string>{"a.txt"};
    // In the second round b.txt is the folder made above, still in its place.
    EXPECT_EQ(expected, Names(temp));
  }
}

}  // namespace
}  // namespace besedka
