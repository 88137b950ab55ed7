// A file shown in a window is seen to change when it is saved again, made or removed, and not
// before; a file that cannot be read is named.
#include "phrasebase/WatchedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "support/BaseFolder.h"

namespace besedka {
namespace {

class WatchedFileTest : public testing::BaseFolderTest<> {
 protected:
  std::filesystem::path Path() const { return temp_ / "Base/W1.Dat"; }
};

TEST_F(WatchedFileTest, SeesEverySaveAndNothingElse) {
  Write("W1.Dat", {"Не знаю."});
  WatchedFile file(Path());
  EXPECT_TRUE(file.Changed());
  EXPECT_EQ(testing::Utf8Entries(file.Read()), std::vector<std::string>{"Не знаю."});
  EXPECT_FALSE(file.Changed());
  EXPECT_FALSE(file.Changed());

  // Saved again with the same content and size: a new file all the same.
  WriteFileAtomically(Path(), Bytes("W1.Dat"));
  EXPECT_TRUE(file.Changed());
  file.Read();
  EXPECT_FALSE(file.Changed());

  std::filesystem::remove(Path());
  EXPECT_TRUE(file.Changed());
}

TEST_F(WatchedFileTest, AFileThatCannotBeReadIsNamedOnceUntilItChanges) {
  WatchedFile file(Path());
  try {
    file.Read();
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open file " + Path().string() + ": no such file or directory");
  }
  EXPECT_FALSE(file.Changed());
  Write("W1.Dat", {"Понятно."});
  EXPECT_TRUE(file.Changed());
  EXPECT_EQ(testing::Utf8Entries(file.Read()), std::vector<std::string>{"Понятно."});
}

}  // namespace
}  // namespace besedka
