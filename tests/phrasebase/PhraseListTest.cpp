/*
 * Checks a list of byte strings in memory and on its way to and from disk. Appended text is split
 * at line breaks, and indices out of range are harmless. Loading replaces the entries from either
 * a plain or a rich-text file, while saving writes the rich-text form. The file tests share a
 * fixture with a temporary folder, and they also require that a failed load keeps the list and a
 * failed save keeps the old file.
 */
#include "phrasebase/PhraseList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "io/FileError.h"
#include "phrasebase/StorageForm.h"
#include "support/ExpectFileError.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using ::testing::ElementsAre;
using Entries = std::vector<std::string>;

// ---- Append ------------------------------------------------------------------------------------

struct AppendCase {
  const char* name;
  std::string text;
  Entries entries;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AppendCase.
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendTest : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendTest, AddsOneEntryPerLine) {
  // The entry already present shows that Append adds after the old entries instead of replacing
  // them.
  PhraseList list(Entries{"first"});
  list.Append(GetParam().text);
  Entries expected{"first"};
  expected.insert(expected.end(), GetParam().entries.begin(), GetParam().entries.end());
  EXPECT_EQ(list.entries(), expected);
}

// CR LF is one break, and a lone CR or LF is one too. A break closes a line rather than opening
// another, so the four breaks in EmptyLinesKept give four entries. The NUL case passes its length
// because a string built from a bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, AppendTest,
    ::testing::Values(AppendCase{"OneLine", "a b", {"a b"}}, AppendCase{"Empty", "", {""}},
                      AppendCase{"CrLf", "a\r\nb", {"a", "b"}},
                      AppendCase{"FinalCrLfAddsNothing", "a\r\n", {"a"}},
                      AppendCase{"OnlyCrLf", "\r\n", {""}},
                      AppendCase{"LoneCrAndLf", "a\rb\nc", {"a", "b", "c"}},
                      AppendCase{"EmptyLinesKept", "a\r\n\r\nb\n\n", {"a", "", "b", ""}},
                      AppendCase{"NulIsText", std::string("a\0b", 3), {std::string("a\0b", 3)}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Get and Remove ----------------------------------------------------------------------------

TEST(PhraseListTest, GetOutOfRangeGivesEmptyString) {
  const PhraseList list(Entries{"a", "b"});
  EXPECT_EQ(list.Get(0), "a");
  EXPECT_EQ(list.Get(1), "b");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int. Both
  // extremes would expose index arithmetic that overflows.
  for (const int i : {-1, 2, 1000, -2147483647 - 1, 2147483647}) EXPECT_EQ(list.Get(i), "") << i;
  EXPECT_EQ(PhraseList().Get(0), "");
}

TEST(PhraseListTest, RemoveMovesLaterEntriesUpAndIgnoresOutOfRange) {
  PhraseList list(Entries{"a", "b", "c"});
  list.Remove(-1);
  list.Remove(3);
  EXPECT_THAT(list.entries(), ElementsAre("a", "b", "c"));
  list.Remove(1);
  EXPECT_THAT(list.entries(), ElementsAre("a", "c"));
  EXPECT_EQ(list.Count(), 2);
  // Later entries move up, so removing index 0 twice empties a list of two; the third removal
  // meets an empty list and does nothing.
  list.Remove(0);
  list.Remove(0);
  EXPECT_EQ(list.Count(), 0);
  list.Remove(0);
  EXPECT_EQ(list.Count(), 0);
}

// ---- Load and Save -----------------------------------------------------------------------------

class PhraseFileTest : public ::testing::Test {
 protected:
  // Must stay declared before words_, whose initializer uses it: members are initialized in
  // declaration order.
  testing::TempFolder folder_;
  const std::filesystem::path words_ = folder_ / "Base/Words.Dat";

  // The folder's entries other than the one file, to see no temporary file is left behind.
  std::vector<std::string> Leftovers(const std::filesystem::path& dir) const {
    std::vector<std::string> names;
    // Goes through one level only and in no set order, so a test expecting several names would
    // have to ignore their order.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename() != "Words.Dat") names.push_back(entry.path().filename());
    }
    return names;
  }
};

TEST_F(PhraseFileTest, PlainFileAndSavedFileLoadTheSameEntries) {
  folder_.WritePlainLines("Base/Words.Dat", {"Версия 1", "ПРИВЕТ.^Здравствуй.;", ""});
  PhraseList list;
  list.Load(words_);
  // Entries hold Windows-1251 bytes, and the empty last line has to survive both the plain and the
  // saved form.
  const Entries expected{Utf8ToCp1251("Версия 1"), Utf8ToCp1251("ПРИВЕТ.^Здравствуй.;"), ""};
  EXPECT_EQ(list.entries(), expected);

  list.Save(words_);
  // A search limited to position 0 is a prefix test: the file loaded as plain text is now rich
  // text.
  EXPECT_EQ(folder_.ReadBytes("Base/Words.Dat").rfind("{\\rtf1", 0), 0u);
  PhraseList again(Entries{"stale"});
  again.Load(words_);
  EXPECT_EQ(again.entries(), expected);
  EXPECT_TRUE(Leftovers(words_.parent_path()).empty());
}

TEST_F(PhraseFileTest, EmptyFileIsEmptyList) {
  folder_.WriteBytes("Base/Words.Dat", "");
  PhraseList list(Entries{"stale"});
  // Zero bytes give no entries at all, unlike Append, which makes one empty entry of an empty
  // text.
  list.Load(words_);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(PhraseFileTest, SaveCreatesTheFileAndReplacesItWhole) {
  PhraseList list(Entries{"a", "b", "c"});
  // Two levels up is the temporary folder itself, where New.Dat does not exist yet.
  list.Save(words_.parent_path().parent_path() / "New.Dat");
  list = PhraseList(Entries{"short"});
  // Far longer than the new content, so any old tail left in place would break the exact
  // comparison below.
  folder_.WriteBytes("Base/Words.Dat", std::string(100000, 'x'));
  list.Save(words_);
  EXPECT_EQ(folder_.ReadBytes("Base/Words.Dat"), WriteStorageForm({"short"}));
  PhraseList created;
  created.Load(folder_ / "New.Dat");
  EXPECT_THAT(created.entries(), ElementsAre("a", "b", "c"));
}

TEST_F(PhraseFileTest, LoadingWhatCannotBeReadThrowsCannotOpen) {
  std::filesystem::create_directories(folder_ / "Base/Folder.Dat");
  // A FIFO planted under a phrase file's name is refused, not waited on.
  ASSERT_EQ(0, ::mkfifo((folder_ / "Base/Fifo.Dat").c_str(), 0600));
  for (const auto& path : {folder_ / "Base/Missing.Dat", folder_ / "Base/Folder.Dat",
                           folder_ / "Base/Fifo.Dat", folder_ / "NoSuchFolder/Words.Dat"}) {
    PhraseList list(Entries{"kept"});
    EXPECT_FILE_ERROR(list.Load(path), kCannotOpen, path);
    // A failed load must throw before it touches the entries already held.
    EXPECT_THAT(list.entries(), ElementsAre("kept"));
  }
}

// Tests may run as root, where permission bits stop nothing: each case makes the write fail for
// a reason that holds for every user.
TEST_F(PhraseFileTest, FailedSaveKeepsTheOldFileAndThrowsCannotCreate) {
  const std::string old_bytes = "old line\r\n";
  folder_.WriteBytes("Base/Words.Dat", old_bytes);
  folder_.WriteBytes("File", "a file, not a folder");
  // The inner folder keeps Folder.Dat from being empty, so a plain remove could not clear it out
  // of the way.
  std::filesystem::create_directories(folder_ / "Base/Folder.Dat/inside");

  for (const auto& path : {folder_ / "File/Words.Dat", folder_ / "NoSuchFolder/Words.Dat",
                           folder_ / "Base/Folder.Dat"}) {
    EXPECT_FILE_ERROR(PhraseList(Entries{"new"}).Save(path), kCannotCreate, path);
  }
  EXPECT_EQ(folder_.ReadBytes("Base/Words.Dat"), old_bytes);
  EXPECT_TRUE(std::filesystem::is_directory(folder_ / "Base/Folder.Dat/inside"));
  // Leftovers passes over Words.Dat, so Folder.Dat alone means no temporary file stayed behind.
  EXPECT_THAT(Leftovers(folder_ / "Base"), ElementsAre("Folder.Dat"));
}

TEST_F(PhraseFileTest, SaveKeepsPermissionsAndWritesThroughALink) {
  folder_.WriteBytes("Base/Words.Dat", "old\r\n");
  ::chmod(words_.c_str(), 0640);
  const auto link = folder_ / "Link.Dat";
  std::filesystem::create_symlink(words_, link);

  // Renaming a new file over the link itself would leave a regular file there and the old text in
  // Words.Dat.
  PhraseList(Entries{"new"}).Save(link);

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(::stat(words_.c_str(), &info), 0);
  // The mode also carries the file type, so the mask leaves just the permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  PhraseList list;
  list.Load(words_);
  EXPECT_THAT(list.entries(), ElementsAre("new"));
}

}  // namespace
}  // namespace besedka
