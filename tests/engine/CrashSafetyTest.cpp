// A save killed at any moment: a real process saves a phrase store of several MB over and over
// and is killed with SIGKILL at random moments. The store must then be, byte for byte, the
// content before or after the save in progress, never torn, and nothing may be left in its
// folder but at most one temporary file, which the next save removes. The same holds for the
// saves that learning turns leave to the background writer, which append to the journal beside
// the store: the file with its journal must then read as the store some turn left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <set>

#include "engine/Turn.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/WorkFolder.h"
#include "support/BaseFolder.h"
#include "support/FakeTurnHost.h"
#include "support/LateClock.h"
#include "support/ScriptedRandom.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 200;

// A store of `records` learned lines; `variant` tells two stores of the same size apart in every
// record, so that a mix of the two can never pass for either.
PhraseList LargeStore(int records, char variant) {
  const std::string key = Utf8ToCp1251("КЛЮЧЕВАЯ ФРАЗА НОМЕР ");
  const std::string answer = Utf8ToCp1251("Ответ на неё, вариант ");
  PhraseList list;
  list.Append(Utf8ToCp1251("Фразы Собеседника"));
  for (int i = 0; i < records; ++i) {
    list.Append(std::string(static_cast<std::size_t>(i % 4), '_') + key + std::to_string(i) + "^" +
                answer + variant + ";" + answer + variant + variant + ";");
  }
  return list;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(fs::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The store as the next start reads it: the file with the journal beside it.
std::string StoreAsRead(const fs::path& path) {
  return WriteStorageForm(testing::ReadEntries(path));
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Starts a process that saves `first` and `second` by turns until it is killed; returns once it
// has begun, so that the delay before the kill counts from its first save.
// Forks a child that runs `setup`, tells the parent it is ready, runs `work` and then waits to be
// killed; a failure in either ends it with status 3, which the parent sees.
pid_t StartChild(const std::function<void()>& setup, const std::function<void()>& work) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    try {
      setup();
      ::write(ready[1], "!", 1);
      work();
    } catch (...) {
      ::_exit(3);
    }
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte;
  ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  return pid;
}

// Kills the child after `delay` and reaps it; false when it had ended on its own first.
bool KilledAfter(pid_t pid, std::chrono::microseconds delay) {
  std::this_thread::sleep_for(delay);
  if (::kill(pid, SIGKILL) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
}

// A child saving the two lists over `path` in turn until it is killed.
pid_t StartSaving(const PhraseList& first, const PhraseList& second, const fs::path& path) {
  return StartChild([] {},
                    [&] {
                      for (;;) {
                        first.Save(path);
                        second.Save(path);
                      }
                    });
}

TEST(CrashSafety, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewStoreAndNoLitter) {
  testing::TempFolder temp;
  const fs::path base = temp / "Base";
  fs::create_directories(base);
  const fs::path path = base / "Words.Dat";
  const PhraseList a = LargeStore(12000, 'A');
  const PhraseList b = LargeStore(12000, 'B');

  b.Save(path);
  const std::string b_bytes = ReadBytes(path);
  const auto started = Clock::now();
  a.Save(path);
  const auto save_time = Clock::now() - started;
  const std::string a_bytes = ReadBytes(path);
  ASSERT_GT(a_bytes.size(), 2u << 20) << "the store is several MB";

  std::mt19937 engine(std::random_device{}());
  // The moments spread over two saves: the first of B over A, then A over B.
  std::uniform_int_distribution<long long> delay_us(
      0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(save_time).count());
  int kills_mid_save = 0;
  // A busy machine can make the random moments miss the writing: kill on until enough landed.
  for (int kill = 0; kill < kKills || (kills_mid_save <= kKills / 10 && kill < 5 * kKills);
       ++kill) {
    const pid_t pid = StartSaving(b, a, path);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(KilledAfter(pid, std::chrono::microseconds(delay_us(engine))))
        << "the saving process failed on its own";

    const std::string bytes = ReadBytes(path);
    ASSERT_TRUE(bytes == a_bytes || bytes == b_bytes)
        << "after kill " << kill << " the store is neither the old nor the new content ("
        << bytes.size() << " bytes)";

    std::vector<std::string> names = NamesIn(base);
    std::erase(names, "Words.Dat");
    ASSERT_LE(names.size(), 1u) << "after kill " << kill << " more than one file is left over";
    if (!names.empty()) {
      ASSERT_TRUE(names.front().starts_with(".Words.Dat.tmp"))
          << "after kill " << kill << " left " << names.front();
      ++kills_mid_save;
    }
  }
  // The test shows something only if kills did land in the middle of writing.
  EXPECT_GT(kills_mid_save, kKills / 10);

  // The store loads as the program loads it, and its next save cleans up.
  PhraseStore store(path);
  const std::vector<std::string> loaded = store.Current().Entries();
  EXPECT_TRUE(loaded == a.entries() || loaded == b.entries());
  store.Save(a);
  EXPECT_EQ(std::vector<std::string>{"Words.Dat"}, NamesIn(base));
  EXPECT_EQ(a_bytes, ReadBytes(path));
}

// The journal's fold killed at any moment (while the file is rewritten, between its rename and
// the journal's removal, after it): the file with its journal reads as every journalled turn,
// once each, and nothing is left but the journal and at most one temporary.
TEST(CrashSafety, AFoldKilledAtAnyMomentLeavesEveryJournalledTurnOnce) {
  testing::TempFolder temp;
  const fs::path base = temp / "Base";
  fs::create_directories(base);
  const fs::path path = base / "Words.Dat";
  const fs::path journal = base / "Words.Jnl";
  const PhraseList start = LargeStore(12000, 'A');
  // The store and a journal of turns that learned, moved a record and took one out.
  auto reset = [&] {
    fs::remove(journal);
    start.Save(path);
    PhraseStore chat(path, testing::kLateClock);
    for (int turn = 0; turn < 20; ++turn) {
      chat.Current().Append(Utf8ToCp1251("ВЫУЧЕННОЕ НОМЕР ") + std::to_string(turn) + "^");
      chat.Remove(1 + turn * 7);
      chat.SaveChanges();
    }
  };
  reset();
  const std::string journalled = StoreAsRead(path);
  ASSERT_NE(ReadBytes(path), journalled);
  const auto started = Clock::now();
  FoldJournalInto(path, false);
  const auto fold_time = Clock::now() - started;
  ASSERT_FALSE(fs::exists(journal));
  ASSERT_EQ(journalled, ReadBytes(path));

  std::mt19937 engine(std::random_device{}());
  std::uniform_int_distribution<long long> delay_us(
      0, 2 * std::chrono::duration_cast<std::chrono::microseconds>(fold_time).count());
  int kills_before_the_end = 0;
  constexpr int kRuns = 60;
  // Kill on, on a busy machine, until enough kills landed before the fold's end.
  for (int run = 0; run < kRuns || (kills_before_the_end <= kRuns / 10 && run < 5 * kRuns); ++run) {
    reset();
    const pid_t pid = StartChild([] {}, [&] { FoldJournalInto(path, false); });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(KilledAfter(pid, std::chrono::microseconds(delay_us(engine))))
        << "the fold failed on its own";

    ASSERT_EQ(journalled, StoreAsRead(path)) << "after kill " << run;
    std::vector<std::string> names = NamesIn(base);
    std::erase(names, "Words.Dat");
    if (std::erase(names, "Words.Jnl") > 0) ++kills_before_the_end;
    ASSERT_LE(names.size(), 1u) << "after kill " << run << " more than one file is left over";
    if (!names.empty()) {
      ASSERT_TRUE(names.front().starts_with(".Words.Dat.tmp"))
          << "after kill " << run << " left " << names.front();
      fs::remove(base / names.front());
    }
  }
  EXPECT_GT(kills_before_the_end, kRuns / 10);
}

// Learning turns, one new phrase each, as a window runs them one after another.
class LearningTurns {
 public:
  LearningTurns(const fs::path& root, BackgroundSaves* saves)
      // On a late clock the store just written is not taken for one that may still change, so
      // every turn's save is an append to the journal, as it is for a store written long ago.
      : folder_(root),
        store_(folder_.Resolve(files::kWords), testing::kLateClock, saves),
        saves_(saves) {
    // After a reply, so that every turn learns; three lines in the view put it in a chain.
    state_.PrevReply = state_.PrevReplyUpper = Utf8ToCp1251("Понятно.");
    for (int i = 0; i < 3; ++i) host_.view.Append("-");
  }
  PhraseStore& store() { return store_; }
  void Run(int turn) {
    host_.SetInput("новая фраза номер " + std::to_string(turn));
    RunTurn(state_, host_,
            TurnContext{.folder = folder_, .store = store_, .random = random_, .saves = saves_});
  }

 private:
  WorkFolder folder_;
  PhraseStore store_;
  BackgroundSaves* saves_;
  testing::ScriptedRandom random_;
  testing::FakeTurnHost host_;
  ChatState state_;
};

constexpr int kTurnsPerRun = 8;

TEST(CrashSafety, ATurnsBackgroundSaveKilledAtAnyMomentLeavesTheStoreBeforeOrAfterATurn) {
  testing::TempFolder temp;
  const fs::path base = temp / "Base";
  fs::create_directories(base);
  const fs::path path = base / "Words.Dat";
  const PhraseList start = LargeStore(12000, 'A');
  auto reset = [&] {
    start.Save(path);
    fs::remove(base / "Words.Jnl");
    testing::WriteBaseFile(temp, "W2.Dat", {"Понятно."});
  };

  // What the turns leave after each of them, as they leave it when every save is made in place.
  reset();
  const std::string before_the_turns = StoreAsRead(path);
  std::set<std::string> after_a_turn{before_the_turns};
  std::string after_the_turns;
  Clock::duration turns_time{};
  {
    LearningTurns turns(temp.path(), nullptr);
    for (int turn = 0; turn < kTurnsPerRun; ++turn) {
      const auto started = Clock::now();
      turns.Run(turn);
      turns_time += Clock::now() - started;
      after_the_turns = StoreAsRead(path);
      after_a_turn.insert(after_the_turns);
    }
  }
  const auto turn_time = turns_time / kTurnsPerRun;
  ASSERT_EQ(static_cast<std::size_t>(kTurnsPerRun + 1), after_a_turn.size());

  std::mt19937 engine(std::random_device{}());
  std::uniform_int_distribution<long long> delay_us(
      0, 3 * std::chrono::duration_cast<std::chrono::microseconds>(turn_time).count());
  int kills_between_turns = 0;
  constexpr int kRuns = 60;
  // Kill on, on a busy machine, until enough kills landed between the first and the last turn.
  for (int run = 0; run < kRuns || (kills_between_turns <= kRuns / 10 && run < 5 * kRuns); ++run) {
    reset();
    // Made in the child, so that the parent holds no writer thread across the fork.
    std::optional<BackgroundSaves> saves;
    std::optional<LearningTurns> turns;
    const pid_t pid = StartChild(
        [&] {
          saves.emplace();
          turns.emplace(temp.path(), &*saves);
          turns->store().Current();
        },
        [&] {
          for (int turn = 0; turn < kTurnsPerRun; ++turn) turns->Run(turn);
          saves->WaitAll();
        });
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(KilledAfter(pid, std::chrono::microseconds(delay_us(engine))))
        << "the turns failed on their own";

    const std::string left = StoreAsRead(path);
    ASSERT_TRUE(after_a_turn.contains(left))
        << "after kill " << run << " the store is not what a turn left";
    if (left != before_the_turns && left != after_the_turns) ++kills_between_turns;
    std::vector<std::string> names = NamesIn(base);
    std::erase(names, "Words.Dat");
    std::erase(names, "Words.Jnl");
    std::erase(names, "W2.Dat");
    ASSERT_LE(names.size(), 1u) << "after kill " << run << " more than one file is left over";
    if (!names.empty()) {
      ASSERT_TRUE(names.front().starts_with(".Words.Dat.tmp") ||
                  names.front().starts_with(".W2.Dat.tmp"))
          << "after kill " << run << " left " << names.front();
      fs::remove(base / names.front());
    }
  }
  EXPECT_GT(kills_between_turns, kRuns / 10);
}

}  // namespace
}  // namespace besedka
