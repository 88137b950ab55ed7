// A chat and the phrase store tool on one working folder, through the real program: the tool
// must never save over what a chat learned, so it refuses to write while a chat is open, and a
// chat does not start while the tool rewrites the store. Both orders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/BaseFolder.h"
#include "support/ConsoleProcess.h"
#include "support/RunBesedka.h"
#include "support/TempFolder.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const char* const kChatOpen = "besedka: a chat is open on this folder; close it first\n";

class ChatAndTool : public ::testing::Test {
 protected:
  ChatAndTool() {
    temp_.WritePlainLines("Base/Words.Dat", {"Фразы"});
    temp_.WritePlainLines("Base/W1.Dat", {"Не знаю."});
    temp_.WritePlainLines("Base/W2.Dat", {"Понятно."});
    for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat", "Log.Lorvan"}) {
      temp_.WritePlainLines(std::string("Base/") + name, {"Строка."});
    }
    temp_.WriteBytes("lines.txt", "привет\nиз файла\n");
    temp_.WriteBytes("export.txt", "Фразы\nКЛЮЧ^Ответ.;\n");
  }

  // Whether the store holds a record of the key, at any depth.
  bool Learned(const std::string& key) const {
    for (const auto& entry : ReadEntriesUtf8(temp_ / "Base/Words.Dat")) {
      if (entry.find(key + "^") != std::string::npos) return true;
    }
    return false;
  }

  // Waits up to 30 s for the store to hold a record of the key: a chat writes what it learned
  // just after its reply.
  bool AwaitLearned(const std::string& key) const {
    for (int i = 0; i < 300; ++i) {
      if (Learned(key)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // Waits up to 30 s for a file to hold something.
  bool AwaitContent(const std::string& name) const {
    for (int i = 0; i < 300; ++i) {
      std::error_code ec;
      if (fs::file_size(temp_ / name, ec) > 0 && !ec) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  TempFolder temp_;
};

TEST_F(ChatAndTool, ToolStartedWhileAChatIsOpenWritesNothingAndTheChatKeepsWhatItLearned) {
  ConsoleProcess chat(fs::canonical(temp_.path()));
  chat.Loaded();
  // The first phrase of a run is never learned: there is no previous reply to answer.
  ASSERT_EQ(Lines{"reply: Понятно."}, chat.Collect((chat.Send("привет"), 1)));
  ASSERT_EQ(Lines{"reply: Понятно."}, chat.Collect((chat.Send("единорог в саду"), 1)));
  ASSERT_TRUE(AwaitLearned("ЕДИНОРОГ В САДУ."));
  const std::string before = temp_.ReadBytes("Base/Words.Dat");

  for (const std::string command :
       {"train lines.txt", "base import export.txt", "base forget Понятно.", "base check --fix"}) {
    const ProgramResult tool = RunBesedka(temp_, command, "", "/dev/null");
    EXPECT_EQ(1, tool.status) << command;
    EXPECT_EQ(kChatOpen, tool.err) << command;
    EXPECT_EQ(before, temp_.ReadBytes("Base/Words.Dat")) << command;
  }
  // Reading is no danger to the chat.
  EXPECT_EQ(0, RunBesedka(temp_, "base stats", "", "/dev/null").status);
  EXPECT_EQ(0, chat.Finish());

  // Once the chat is closed the tool works, on the store the chat left.
  const ProgramResult train = RunBesedka(temp_, "train lines.txt", "", "/dev/null");
  EXPECT_EQ(0, train.status) << train.err;
  EXPECT_TRUE(Learned("ЕДИНОРОГ В САДУ."));
  EXPECT_TRUE(Learned("ИЗ ФАЙЛА."));
}

// The training file is a pipe: the tool holds its lock from its start, and waits for the lines
// until the test writes them, so the chat meets the tool at work, whatever the machine's speed.
TEST_F(ChatAndTool, ChatStartedWhileTheToolWorksSaysSoAndEnds) {
  ASSERT_EQ(0, ::mkfifo((temp_ / "pipe.txt").c_str(), 0600));
  const std::string command = "cd '" + temp_.path().string() +
                              "' && (env -u BESEDKA_HOME ASAN_OPTIONS=detect_leaks=0 '" +
                              BESEDKA_BINARY +
                              "' train pipe.txt > train-out.txt 2> train-err.txt;"
                              " echo $? > train-status.txt) &";
  ASSERT_EQ(0, std::system(command.c_str()));
  ASSERT_TRUE(AwaitContent("Base/.besedka.lock")) << "the tool took no lock";

  ConsoleProcess chat(fs::canonical(temp_.path()));
  EXPECT_EQ(1, chat.Finish());
  EXPECT_EQ("Запас фраз в " + (fs::canonical(temp_.path()) / "Base").string() +
                " сейчас переписывает besedka train или besedka base. Запустите беседу, когда "
                "они закончат.\n",
            chat.err());
  EXPECT_EQ("", chat.out());

  std::ofstream(temp_ / "pipe.txt") << "привет\nиз трубы\n";
  ASSERT_TRUE(AwaitContent("train-status.txt"));
  EXPECT_EQ("0\n", temp_.ReadBytes("train-status.txt")) << temp_.ReadBytes("train-err.txt");
  EXPECT_TRUE(Learned("ИЗ ТРУБЫ."));

  // The tool is done: a chat starts, and knows what it learned.
  ConsoleProcess after(fs::canonical(temp_.path()));
  after.Loaded();
  EXPECT_EQ(0, after.Finish());
}

}  // namespace
}  // namespace besedka::testing
