/*
 * Exercises a chat session against Base files on disk: the count of loaded phrases, the shared
 * hold on the folder, what turns leave in the store and the log, and how failed saves are
 * reported. The fixture lays out the files, and each test then builds its own session on that
 * folder, with Say feeding it one phrase per turn. Tests that save call FinishSaves before they
 * look at files or failures.
 */
#include "session/ChatSession.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "io/FileError.h"
#include "support/BaseFolder.h"
#include "support/FakeTurnHost.h"
#include "support/FileSizeLimit.h"
#include "support/FixedClock.h"
#include "support/ScriptedRandom.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using testing::FakeTurnHost;
using testing::FixedClock;
using testing::ScriptedRandom;
using Lines = std::vector<std::string>;

class ChatSessionTest : public testing::BaseFolderTest<> {
 protected:
  ChatSessionTest() {
    testing::WriteSmallBase(temp_);
    // Replaces the header-only store with one learned phrase and cuts both reply files to one line
    // each, so a reply taken from either is known whichever line is drawn.
    Write("Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;"});
    Write("W1.Dat", {"Не знаю."});
    Write("W2.Dat", {"Понятно."});
    Write("Log.Lorvan", {"Журнал"});
  }

  // One turn on a typed phrase (UTF-8).
  void Say(ChatSession& session, const std::string& phrase) {
    host_.SetInput(phrase);
    session.Turn(host_, random_);
  }

  // Kept across the turns of one test. The session is not a member, so a test can change the files
  // before it builds one.
  FakeTurnHost host_;
  ScriptedRandom random_;
};

struct LoadCase {
  const char* name;
  std::string bytes;  // Words.Dat as it lies on disk
  int learned;
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class SessionLoad : public ChatSessionTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SessionLoad, CountsTheLearnedPhrasesWithoutTheHeaderAndNeverBelowZero) {
  // Raw bytes, so each case sets its own line breaks and the file can be truly empty.
  temp_.WriteBytes("Base/Words.Dat", GetParam().bytes);
  ChatSession session{WorkFolder(temp_.path())};
  EXPECT_EQ(GetParam().learned, session.Load());
}

// The empty file expects 0, not -1, although it has no header to leave out; two_records has three
// lines and counts 2.
INSTANTIATE_TEST_SUITE_P(
    Stores, SessionLoad,
    ::testing::Values(LoadCase{"empty", "", 0}, LoadCase{"header_alone", "Phrases\r\n", 0},
                      LoadCase{"two_records", "Phrases\r\nA^b;\r\nC^d;\r\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatSessionTest, AStoreThatCannotBeReadFailsTheLoadUntilItIsThere) {
  std::filesystem::remove(temp_ / "Base/Words.Dat");
  ChatSession session{WorkFolder(temp_.path())};
  EXPECT_THROW(session.ReadStore(), FileError);
  EXPECT_THROW(session.Load(), FileError);
  // The front end marks the failure; the read that works ends the streak.
  EXPECT_TRUE(session.store_streak().Failed());
  Write("Words.Dat", {"Phrases", "А^б;"});
  EXPECT_EQ(1, session.Load());
  EXPECT_FALSE(session.store_streak().failing());
}

TEST_F(ChatSessionTest, HoldsTheFolderSharedSoThatTheToolWaitsAndAnotherChatDoesNot) {
  const WorkFolder folder(temp_.path());
  {
    ChatSession first{folder};
    ChatSession second{folder};
    ASSERT_TRUE(first.ShareFolder());
    EXPECT_TRUE(second.ShareFolder());
    // Starts as the other value, so the kChat expected below must have been written by the refused
    // attempt.
    BaseLock::Holder holder = BaseLock::Holder::kTool;
    EXPECT_FALSE(BaseLock::TryTakeExclusive(folder, &holder, nullptr));
    EXPECT_EQ(BaseLock::Holder::kChat, holder);
  }
  // Let go with the sessions.
  std::optional<BaseLock> tool = BaseLock::TryTakeExclusive(folder, nullptr, nullptr);
  ASSERT_TRUE(tool);
  // The exclusive hold in tool lasts to the end of the test, so it is what refuses this share.
  ChatSession late{folder};
  EXPECT_FALSE(late.ShareFolder());
  EXPECT_NE(std::string::npos, late.RewrittenMessage().find((temp_ / "Base").string()));
}

TEST_F(ChatSessionTest, TurnsLearnAndTheExitRecordCountsWhatTheSavesLeave) {
  ChatSession session{WorkFolder(temp_.path())};
  EXPECT_EQ(1, session.Load());
  Say(session, "привет");
  Say(session, "совсем новое");
  EXPECT_EQ(Utf8ToCp1251("Понятно."), session.state().PrevReply);
  session.transcript().Append(Utf8ToCp1251("USER:     Совсем новое."));
  session.AppendLog(FixedClock());
  EXPECT_TRUE(session.FinishSaves().empty());
  // The second phrase goes on from the first one's reply.
  EXPECT_EQ((Lines{"Phrases", "ПРИВЕТ.^Здравствуй.;", "_СОВСЕМ НОВОЕ.^"}), Read("Words.Dat"));
  const Lines log = Read("Log.Lorvan");
  // One phrase loaded plus one learned makes 2; the header is not counted.
  EXPECT_NE(log.end(),
            std::find(log.begin(), log.end(), "//Загружено фраз выученных программой: 2"));
  EXPECT_NE(log.end(), std::find(log.begin(), log.end(), "USER:     Совсем новое."));
}

TEST_F(ChatSessionTest, FailedSavesAreShownOncePerStreakAndASuccessEndsIt) {
  ChatSession session{WorkFolder(temp_.path())};
  session.Load();
  Say(session, "первая");
  std::vector<ChatSession::SaveFailure> failures;
  {
    // Four bytes cannot hold even the seven letters of the Phrases header.
    testing::FileSizeLimit limit(4);
    Say(session, "вторая");
    Say(session, "третья");
    // Called inside the scope so that the saves finish while the limit still holds.
    failures = session.FinishSaves();
  }
  ASSERT_GE(failures.size(), 2u);
  // Each failing file is shown once, at its first failure: one file's never hides another's.
  std::map<std::filesystem::path, int> shown;
  for (const ChatSession::SaveFailure& failure : failures) {
    EXPECT_EQ(FileError::Kind::kCannotCreate, failure.error.kind());
    if (!shown.contains(failure.error.path())) {
      EXPECT_TRUE(failure.shown) << failure.error.what();
      // Starts at 0 because the line after this block counts the same failure: shown flags true,
      // false for one path end at 1, while true, false, true would end at 2 and fail the check
      // below.
      shown[failure.error.path()] = 0;
    }
    if (failure.shown) ++shown[failure.error.path()];
  }
  for (const auto& [path, times] : shown) EXPECT_EQ(1, times) << path;
  // The next save works and ends the streak: a failure after it is shown again.
  Say(session, "четвёртая");
  EXPECT_TRUE(session.FinishSaves().empty());
  {
    testing::FileSizeLimit limit(4);
    Say(session, "пятая");
    failures = session.FinishSaves();
  }
  ASSERT_FALSE(failures.empty());
  EXPECT_TRUE(failures[0].shown);
}

}  // namespace
}  // namespace besedka
