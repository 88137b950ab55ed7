// A working folder without Base: the program says where it looked and how to choose another
// folder, and the terminal chat leaves with status 1 instead of chatting with no phrases.
#include "ui/console/MissingBase.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunBesedka.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

TEST(MissingBaseTest, OnlyAFolderWithNothingNamedBaseIsMissingIt) {
  testing::TempFolder folder;
  EXPECT_EQ("no Base folder in " + folder.path().string() +
                "; choose a working folder with --workdir DIR",
            MissingBaseMessage(folder.path()));
  folder.WriteBytes("base/Words.Dat", "");  // found in any letter case, as every Base file is
  EXPECT_EQ(std::nullopt, MissingBaseMessage(folder.path()));
  testing::TempFolder with_file;
  with_file.WriteBytes("Base", "not a folder");  // the turn names each file it cannot open
  EXPECT_EQ(std::nullopt, MissingBaseMessage(with_file.path()));
}

TEST(MissingBaseTest, TheTerminalChatSaysItInOneLineAndFails) {
  testing::TempFolder folder;
  folder.WriteBytes("in.txt", "Привет\n/exit\n");
  const testing::ProgramResult result =
      testing::RunBesedka(folder, "--console", "BESEDKA_TICK_MS=3600000", "in.txt");
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("besedka: no Base folder in " + std::filesystem::canonical(folder.path()).string() +
                "; choose a working folder with --workdir DIR\n",
            result.err);
  EXPECT_EQ("", result.out);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Base"));
}

}  // namespace
}  // namespace besedka
