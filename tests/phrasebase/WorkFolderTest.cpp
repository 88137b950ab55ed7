/*
 * Checks that a program's backslash-separated name leads to the right file on a disk that tells
 * upper case from lower. Each parameterized case resolves one name against a small tree made in
 * SetUp and compares the resulting path. The last test then takes the path through a load, a
 * change and a save, to show that two spellings never split into two files.
 */
#include "phrasebase/WorkFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "phrasebase/PhraseList.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

struct NameCase {
  const char* name;
  std::string program_name;
  std::string expected;  // relative to the root, '/'-separated
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class ResolveTest : public ::testing::TestWithParam<NameCase> {
 protected:
  void SetUp() override {
    folder_.WriteBytes("Base/Words.Dat", "");
    folder_.WriteBytes("Base/W1.Dat", "");
    // Two spellings of one name: the exact one wins, otherwise the smaller one.
    folder_.WriteBytes("Base/Pause.DAT", "");
    // In byte order 'D' (0x44) comes before 'd' (0x64), so "Pause.DAT" is the smaller name and
    // answers "PAUSE.Dat", which matches neither exactly. Both files exist at once only on a
    // case-sensitive file system.
    folder_.WriteBytes("Base/Pause.dat", "");
    folder_.WriteBytes("sound/Ok.wav", "");
  }
  testing::TempFolder folder_;
};

TEST_P(ResolveTest, FindsTheFile) {
  EXPECT_EQ(WorkFolder(folder_.path()).Resolve(GetParam().program_name),
            folder_.path() / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ResolveTest,
    ::testing::Values(NameCase{"Exact", "Base\\Words.Dat", "Base/Words.Dat"},
                      NameCase{"OtherCaseOfFile", "Base\\Words.dat", "Base/Words.Dat"},
                      NameCase{"OtherCaseOfEveryPart", "BASE\\wORDS.DAT", "Base/Words.Dat"},
                      NameCase{"OtherCaseOfFolder", "Sound\\OK.WAV", "sound/Ok.wav"},
                      NameCase{"ExactPreferred", "Base\\Pause.dat", "Base/Pause.dat"},
                      NameCase{"SmallerNameWhenNoneExact", "Base\\PAUSE.Dat", "Base/Pause.DAT"},
                      NameCase{"MissingFileKeepsSpelling", "base\\New.Dat", "Base/New.Dat"},
                      NameCase{"MissingFolderKeepsSpelling", "Other\\Words.dat", "Other/Words.dat"},
                      NameCase{"SlashAlsoSeparates", "base/w1.dat", "Base/W1.Dat"},
                      NameCase{"EmptyPartsSkipped", "\\Base\\\\W1.dat\\", "Base/W1.Dat"},
                      NameCase{"FileAtRoot", "ReadMe.Txt", "ReadMe.Txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkFolderTest, BothSpellingsAreOneFile) {
  testing::TempFolder folder;
  folder.WriteBytes("Base/Words.Dat", "header\r\n");
  const WorkFolder work(folder.path());

  PhraseList list;
  list.Load(work.Resolve("Base\\Words.dat"));
  list.Append("KEY^");
  // "Words.dat" must resolve to the existing "Words.Dat" here too. A save under the typed spelling
  // would leave the old file with the header alone and put a second name into the listing below.
  list.Save(work.Resolve("Base\\Words.dat"));

  PhraseList again;
  again.Load(work.Resolve("Base\\Words.Dat"));
  EXPECT_THAT(again.entries(), ::testing::ElementsAre("header", "KEY^"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Base")) {
    names.push_back(entry.path().filename());
  }
  EXPECT_THAT(names, ::testing::ElementsAre("Words.Dat"));
}

}  // namespace
}  // namespace besedka
