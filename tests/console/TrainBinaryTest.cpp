// The real program, both ways: a few hundred lines typed into `besedka --console` and the same
// lines given to `besedka train` (which takes each without the white space around it), with the
// same fixed draws, leave the same files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/TrainingCorpus.h"
#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

using testing::TempFolder;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

int RunIn(const TempFolder& folder, const std::string& arguments, const std::string& draws,
          const std::string& input) {
  return testing::RunBesedka(folder, arguments,
                             "BESEDKA_TICK_MS=86400000 BESEDKA_RANDOM_SCRIPT=" + draws, input)
      .status;
}

TEST(TrainBinaryTest, TrainingLeavesTheFilesThatTypingTheLinesLeaves) {
  constexpr std::uint32_t kSeed = 31;
  constexpr int kLines = 300;
  std::string draws;
  for (const int value : testing::Draws(kSeed, 6 * kLines)) {
    draws += (draws.empty() ? "" : ",") + std::to_string(value);
  }
  std::string typed;    // the chat's spelling of a new dialogue and of a leading slash
  std::string trained;  // the lines as they are
  for (const std::string& line : testing::Corpus(kSeed, kLines)) {
    trained += line + "\n";
    // Training takes a line without the white space around it, the layout of a file.
    const std::size_t first = line.find_first_not_of(" \t");
    const std::string said = first == std::string::npos
                                 ? ""
                                 : line.substr(first, line.find_last_not_of(" \t") - first + 1);
    typed += (said.empty() ? "/new" : said.starts_with('/') ? "/" + said : said) + "\n";
  }

  TempFolder chat;
  TempFolder training;
  for (const TempFolder* folder : {&chat, &training}) {
    folder->CopyDefaultData();
    folder->WriteBytes("typed.txt", typed);
    folder->WriteBytes("trained.txt", trained);
  }
  ASSERT_EQ(0, RunIn(chat, "--console", draws, "typed.txt")) << chat.ReadBytes("err.txt");
  ASSERT_EQ(0, RunIn(training, "train trained.txt", draws, "/dev/null"))
      << training.ReadBytes("err.txt");
  EXPECT_EQ("", training.ReadBytes("err.txt"));
  for (const char* name : {"Base/Words.Dat", "Base/W1.Dat", "Base/W2.Dat"}) {
    EXPECT_EQ(chat.ReadBytes(name), training.ReadBytes(name)) << name;
  }
  // The chat ended with its input, so it wrote no log record; neither does training.
  EXPECT_EQ(chat.ReadBytes("Base/Log.Lorvan"), training.ReadBytes("Base/Log.Lorvan"));
}

TEST(TrainBinaryTest, FilesAreNamedFromWhereTheProgramStartsNotFromItsWorkingFolder) {
  TempFolder caller;
  TempFolder brain;
  caller.WriteBytes("lines.txt", "ну\nкак дела?\n");
  caller.WriteBytes("store.txt", "Запас\nДА^Да.;\n");
  const std::string workdir = "--workdir " + Quoted(brain.path().string()) + " ";
  ASSERT_EQ(0, RunIn(caller, workdir + "train lines.txt", "0", "/dev/null"))
      << caller.ReadBytes("err.txt");
  EXPECT_NE(std::string::npos, caller.ReadBytes("out.txt").find("2 turns"));
  ASSERT_EQ(0, RunIn(caller, workdir + "base import store.txt", "0", "/dev/null"))
      << caller.ReadBytes("err.txt");
  ASSERT_EQ(0, RunIn(caller, workdir + "base export", "0", "/dev/null"));
  EXPECT_EQ("Запас\nДА^Да.;\n", caller.ReadBytes("out.txt"));
}

// What `train --dialogue` taught, through the real program: a fresh terminal chat that opens
// with a dialogue's first line is answered with its second, then its third with its fourth;
// one that opens with the second line is answered with the third, then the fourth with the
// fifth.
TEST(TrainBinaryTest, ATaughtDialogueIsAnsweredWhicheverSideTheUserTakes) {
  TempFolder folder;
  testing::WriteSmallBase(folder);
  folder.WriteBytes("dialogue.txt",
                    "Привет, лодочник!\nЗдравствуй, путник.\nКуда плывем?\nНа тот берег.\n"
                    "А что там?\nТам туман.\n\nКто здесь?\nСторож маяка.\n");
  ASSERT_EQ(0, RunIn(folder, "train --dialogue dialogue.txt", "0", "/dev/null"))
      << folder.ReadBytes("err.txt");

  struct Chat {
    const char* typed;
    std::vector<std::string> replies;  // in this order
  };
  const Chat chats[] = {
      {"привет, лодочник!\nкуда плывем?\n", {"Здравствуй, путник.", "На тот берег."}},
      {"здравствуй, путник.\nна тот берег.\n", {"Куда плывем?", "А что там?"}},
      {"кто здесь?\n", {"Сторож маяка."}},
  };
  for (const Chat& chat : chats) {
    // Each chat starts afresh: what the one before learned is put back.
    const std::string store = folder.ReadBytes("Base/Words.Dat");
    folder.WriteBytes("typed.txt", chat.typed);
    ASSERT_EQ(0, RunIn(folder, "--console", "0,0,0,0", "typed.txt")) << folder.ReadBytes("err.txt");
    const std::string out = folder.ReadBytes("out.txt");
    std::size_t at = 0;
    for (const std::string& reply : chat.replies) {
      at = out.find(reply, at);
      ASSERT_NE(std::string::npos, at) << chat.typed << "\n" << out;
      at += reply.size();
    }
    folder.WriteBytes("Base/Words.Dat", store);
  }
}

}  // namespace
}  // namespace besedka
