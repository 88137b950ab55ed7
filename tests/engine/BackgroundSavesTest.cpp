// The background writer and the phrase store's saves through it: a newer save of a path replaces
// a queued one, a reader waits for the path, outcomes are handed out once and in order, a turn's
// two saves of the store are one write, a failed one leaves the old file and is read again, and a
// second reader meets the old or the new file while the save runs, the new one after it.
#include "phrasebase/BackgroundSaves.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Turn.h"
#include "io/FileError.h"
#include "phrasebase/Learning.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/RecordError.h"
#include "phrasebase/WorkFolder.h"
#include "support/BaseFolder.h"
#include "support/FakeTurnHost.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedRandom.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Holds the writer inside a save until Open(): what is asked for meanwhile stays queued.
class Gate {
 public:
  void Pass() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void AwaitEntered() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

TEST(BackgroundSaves, ANewerSaveOfAPathReplacesTheQueuedOneAndOthersKeepTheirOrder) {
  BackgroundSaves saves;
  Gate gate;
  std::mutex mutex;
  std::vector<std::string> written;
  auto record = [&](std::string what) {
    return [&, what] {
      std::lock_guard lock(mutex);
      written.push_back(what);
    };
  };
  saves.Save("held", [&] { gate.Pass(); });
  gate.AwaitEntered();
  saves.Save("a", record("a first"));
  saves.Save("b", record("b"));
  saves.Save("a", record("a second"));
  gate.Open();
  saves.WaitAll();
  EXPECT_EQ((Lines{"a second", "b"}), written);
  EXPECT_EQ(3u, saves.TakeOutcomes().size());
}

// Two sources of saves of one path (say, two stores) each carry their own whole content: a newer
// save gives way only to the same source's, so neither source's save is dropped.
TEST(BackgroundSaves, SavesOfOnePathFromTwoOwnersAreBothWrittenInOrder) {
  BackgroundSaves saves;
  Gate gate;
  std::mutex mutex;
  std::vector<std::string> written;
  auto record = [&](std::string what) {
    return [&, what] {
      std::lock_guard lock(mutex);
      written.push_back(what);
    };
  };
  const int first_owner = 0;
  const int second_owner = 0;
  saves.Save("held", [&] { gate.Pass(); });
  gate.AwaitEntered();
  saves.Save("a", record("first's older"), &first_owner);
  saves.Save("a", record("second's"), &second_owner);
  saves.Save("a", record("first's newer"), &first_owner);
  EXPECT_TRUE(saves.Busy("a"));
  EXPECT_FALSE(saves.Busy("b"));
  gate.Open();
  saves.WaitAll();
  EXPECT_EQ((Lines{"first's newer", "second's"}), written);
  EXPECT_FALSE(saves.Busy("a"));
}

TEST(BackgroundSaves, WaitForAPathReturnsOnceItsSaveHasEndedAndNotBefore) {
  BackgroundSaves saves;
  std::atomic<bool> done = false;
  saves.Save("slow", [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
  });
  saves.Wait("other");  // nothing of it is pending
  saves.Wait("slow");
  EXPECT_TRUE(done);
  EXPECT_FALSE(saves.Busy());
}

TEST(BackgroundSaves, OutcomesComeOnceInOrderWithTheFailedFilesError) {
  BackgroundSaves saves;
  saves.Save("ok", [] {});
  saves.Save("bad", [] { throw FileError::CannotCreate("Base/W2.Dat"); });
  saves.Save("ok again", [] {});
  saves.WaitAll();
  const std::vector<BackgroundSaves::Outcome> outcomes = saves.TakeOutcomes();
  ASSERT_EQ(3u, outcomes.size());
  // Each names the file its save was asked for, a success too, so a caller can end that file's
  // failure streak.
  EXPECT_EQ(
      (std::vector<std::filesystem::path>{"ok", "bad", "ok again"}),
      (std::vector<std::filesystem::path>{outcomes[0].path, outcomes[1].path, outcomes[2].path}));
  EXPECT_FALSE(outcomes[0].failure);
  ASSERT_TRUE(outcomes[1].failure);
  EXPECT_STREQ("Cannot create file Base/W2.Dat", outcomes[1].failure->what());
  EXPECT_FALSE(outcomes[2].failure);
  EXPECT_TRUE(saves.TakeOutcomes().empty());
}

TEST(BackgroundSaves, WorkThatIsNoSaveIsWaitedForReplacesNothingAndHasNoOutcome) {
  BackgroundSaves saves;
  Gate gate;
  std::atomic<int> done = 0;
  saves.Save("held", [&] { gate.Pass(); });
  gate.AwaitEntered();
  saves.Save("a", [&] { ++done; });
  saves.Prepare("a", [&] { done += 10; });
  saves.Save("a", [&] { done += 100; });
  gate.Open();
  saves.Wait("a");
  // The second save replaced the first, not the work queued between them.
  EXPECT_EQ(110, done);
  EXPECT_EQ(2u, saves.TakeOutcomes().size());
}

TEST(BackgroundSaves, TheListenerHearsOfEverySaveAndNotAfterItIsReplaced) {
  BackgroundSaves saves;
  std::atomic<int> heard = 0;
  saves.SetListener([&] { ++heard; });
  saves.Save("a", [] {});
  saves.Save("b", [] { throw FileError::CannotCreate("b"); });
  saves.WaitAll();
  saves.SetListener(nullptr);
  saves.Save("c", [] {});
  saves.WaitAll();
  EXPECT_EQ(2, heard);
}

TEST(BackgroundSaves, GoingAwayWritesEverySaveAskedFor) {
  std::atomic<int> written = 0;
  {
    BackgroundSaves saves;
    for (int i = 0; i < 5; ++i) {
      saves.Save("file " + std::to_string(i), [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++written;
      });
    }
  }
  EXPECT_EQ(5, written);
}

// A store of `records` learned lines, large enough that its save takes a while.
PhraseList LargeStore(int records) {
  PhraseList list;
  list.Append(Utf8ToCp1251("Фразы"));
  const std::string key = Utf8ToCp1251("КЛЮЧЕВАЯ ФРАЗА НОМЕР ");
  for (int i = 0; i < records; ++i) {
    list.Append(key + std::to_string(i) + "^" + Utf8ToCp1251("Ответ на неё;"));
  }
  return list;
}

class BackgroundStore : public testing::BaseFolderTest<> {
 protected:
  BackgroundStore() : folder_(temp_.path()) { testing::WriteSmallBase(temp_); }

  fs::path Path() const { return folder_.Resolve(files::kWords); }

  WorkFolder folder_;
  BackgroundSaves saves_;
};

TEST_F(BackgroundStore, ATurnsTwoSavesAreOneWriteOfTheFinalContentReadNoMore) {
  Write("Words.Dat", {"Фразы", "ПРИВЕТ.^", "ДРУГОЕ^"});
  PhraseStore store(Path(), &saves_);
  std::string depth_prefix;
  const std::string input_upper = Utf8ToCp1251("НОВОЕ");
  const std::string prev_reply_upper = Utf8ToCp1251("ПРИВЕТ.");
  Learn(store, depth_prefix,
        LearnInput{.key_candidate = Utf8ToCp1251("Новое."),
                   .shown_phrase = Utf8ToCp1251("Новое."),
                   .view_line_count = 1,
                   .input_upper = input_upper,
                   .prev_reply_upper = prev_reply_upper});
  const Lines learned{"Фразы", "ДРУГОЕ^", "НОВОЕ.^", "ПРИВЕТ.^Новое.;"};
  // Asked for, not yet written; the record's move is left to the writer.
  EXPECT_EQ((Lines{"Фразы", "ПРИВЕТ.^", "ДРУГОЕ^"}), Read("Words.Dat"));
  const std::uint64_t reads = store.reads();

  store.StartSaving();
  // A use while the write runs takes what is held; once written, the store knows the file as
  // its own.
  EXPECT_EQ(learned, testing::Utf8Entries(store.Current().Entries()));
  store.FinishSaving();
  EXPECT_EQ(learned, Read("Words.Dat"));
  EXPECT_EQ(learned, testing::Utf8Entries(store.Current().Entries()));
  EXPECT_EQ(reads, store.reads());
  EXPECT_EQ(1u, saves_.TakeOutcomes().size()) << "one write for both saves";
}

// A removal leaves its place empty: no later line moves, every use sees it at once, and the save
// leaves the place out.
TEST_F(BackgroundStore, ARemovalIsSeenByEveryUseAndMovesNoLaterLine) {
  Write("Words.Dat", {"Фразы", "А.^", "Б.^", "В.^"});
  PhraseStore store(Path(), &saves_);
  store.Current();
  store.Remove(1);
  EXPECT_EQ(2, store.FirstWithKey(Utf8ToCp1251("Б.")));
  EXPECT_EQ(-1, store.FirstWithKey(Utf8ToCp1251("А.")));
  EXPECT_EQ("", store.Line(1));
  EXPECT_EQ(3, store.Count());
  store.Remove(1);  // already taken out: nothing more goes
  EXPECT_EQ(3, store.Count());
  store.Remove(2);
  store.Append(Utf8ToCp1251("Б.^Да.;"));
  EXPECT_EQ(4, store.FirstWithKey(Utf8ToCp1251("Б.")));
  EXPECT_EQ(3, store.FirstWithWholeKey(Utf8ToCp1251("В.")));
  store.SaveChanges();
  EXPECT_EQ((Lines{"Фразы", "В.^", "Б.^Да.;"}), testing::Utf8Entries(store.Current().Entries()));
  store.FinishSaving();
  EXPECT_EQ((Lines{"Фразы", "В.^", "Б.^Да.;"}), Read("Words.Dat"));
}

// The writer writes the snapshot it was given while the owner goes on changing the store: the
// file gets the snapshot exactly, the store keeps every later change, and the next save writes
// them. (Were the writer to read the live lines, the appends that grow them under it would show
// as a use after free under the address sanitizer, or as a torn file.)
TEST_F(BackgroundStore, ChangesWhileAnOlderSnapshotIsWrittenReachTheStoreAndTheNextSaveOnly) {
  LargeStore(40000).Save(Path());
  PhraseStore store(Path(), &saves_);
  store.Current();
  store.Remove(1);
  store.SaveChanges();
  const std::vector<std::string> snapshot = store.Entries();
  store.StartSaving();
  std::vector<std::string> expected = snapshot;
  int changes = 0;
  for (; changes < 2000 && (changes == 0 || saves_.Busy(Path())); ++changes) {
    const std::string record = Utf8ToCp1251("НОВАЯ ") + std::to_string(changes) + "^;";
    store.Append(record);
    expected.push_back(record);
    store.Remove(2 + changes);  // the records read from the file, one after another
    expected.erase(expected.begin() + 1);
  }
  saves_.Wait(Path());
  EXPECT_EQ(snapshot, PhraseStore(Path()).Current().Entries());
  EXPECT_EQ(expected, store.Entries());
  EXPECT_EQ(2 + changes, store.FirstWithKey(Utf8ToCp1251("КЛЮЧЕВАЯ ФРАЗА НОМЕР ") +
                                            std::to_string(1 + changes)));
  store.SaveChanges();
  store.FinishSaving();
  EXPECT_EQ(expected, PhraseStore(Path()).Current().Entries());
  for (const BackgroundSaves::Outcome& outcome : saves_.TakeOutcomes()) {
    EXPECT_FALSE(outcome.failure);
  }
}

// Saves asked for while the writer is busy wait their turn, each with the changes asked for
// since the one before, removals included: together they keep every edit.
TEST_F(BackgroundStore, SavesQueuedBehindABusyWriterKeepEveryEdit) {
  Write("Words.Dat", {"Фразы", "А.^", "Б.^", "В.^"});
  PhraseStore store(Path(), &saves_);
  store.Current();
  Gate gate;
  saves_.Save("held", [&] { gate.Pass(); });
  gate.AwaitEntered();
  store.Append(Utf8ToCp1251("Г.^"));
  store.SaveChanges();
  store.StartSaving();
  store.Remove(2);
  store.SaveChanges();
  store.StartSaving();
  store.Remove(1);
  store.Append(Utf8ToCp1251("Д.^"));
  store.SaveChanges();
  store.StartSaving();
  gate.Open();
  saves_.WaitAll();
  EXPECT_EQ((Lines{"Фразы", "В.^", "Г.^", "Д.^"}), Read("Words.Dat"));
  EXPECT_EQ(4u, saves_.TakeOutcomes().size()) << "the gate's and the store's three";
  EXPECT_EQ((Lines{"Фразы", "В.^", "Г.^", "Д.^"}), testing::Utf8Entries(store.Current().Entries()));
  EXPECT_EQ(1u, store.reads()) << "the store knows the file it wrote";
}

// The refusal comes at the append, on the caller's thread, even behind a removal: the refused
// record is in neither the store nor its save, the removal is.
TEST_F(BackgroundStore, ARecordWithAControlByteIsRefusedAtTheAppendBehindARemoval) {
  Write("Words.Dat", {"Фразы", "А.^", "Б.^"});
  PhraseStore store(Path(), &saves_);
  store.Current();
  store.Remove(1);
  EXPECT_THROW(store.Append(Utf8ToCp1251("ЛОМАНАЯ\r\nЗАПИСЬ^")), RecordError);
  store.SaveChanges();
  EXPECT_EQ((Lines{"Фразы", "Б.^"}), testing::Utf8Entries(store.Current().Entries()));
  store.FinishSaving();
  EXPECT_EQ((Lines{"Фразы", "Б.^"}), Read("Words.Dat"));
}

TEST_F(BackgroundStore, IndexesBuiltInTheBackgroundAnswerAsAWalkDoes) {
  Write("Words.Dat", {"Фразы", "А.^Да.;", "_Б.^", "Б.^Нет.;"});
  PhraseStore store(Path(), &saves_);
  store.Current();
  store.IndexInBackground();
  EXPECT_EQ(1, store.FirstAnsweringKeyIn(Utf8ToCp1251("НУ А. ВОТ")));
  EXPECT_EQ(2, store.FirstWithKey(Utf8ToCp1251("Б.")));
  EXPECT_EQ(3, store.FirstWithWholeKey(Utf8ToCp1251("Б.")));
  EXPECT_EQ(1u, store.reads());
  EXPECT_TRUE(saves_.TakeOutcomes().empty()) << "indexing is no save";
}

TEST_F(BackgroundStore, AStoreGoingAwayWritesWhatItWasAskedToSave) {
  {
    PhraseStore store(Path(), &saves_);
    store.Current();
    store.Append(Utf8ToCp1251("ЗАПОМНИ^"));
    store.SaveChanges();
  }
  EXPECT_EQ((Lines{"Phrases", "ЗАПОМНИ^"}), Read("Words.Dat"));
}

TEST_F(BackgroundStore, AFailedSaveLeavesTheOldFileWhichTheNextUseReadsAgain) {
  PhraseStore store(Path(), &saves_);
  store.Current();
  const std::string old_bytes = Bytes("Words.Dat");
  {
    testing::FileSizeLimit limit(8);
    store.Append(Utf8ToCp1251("ПОТЕРЯНО^"));
    store.SaveChanges();
    store.StartSaving();
    saves_.WaitAll();
  }
  const std::vector<BackgroundSaves::Outcome> outcomes = saves_.TakeOutcomes();
  ASSERT_EQ(1u, outcomes.size());
  ASSERT_TRUE(outcomes[0].failure);
  EXPECT_EQ("Cannot create file " + Path().string() + ": file too large",
            outcomes[0].failure->what());
  EXPECT_EQ(old_bytes, Bytes("Words.Dat"));
  // As after a failed save in place: the file is read again, and the next save is written.
  EXPECT_EQ((Lines{"Phrases"}), testing::Utf8Entries(store.Current().Entries()));
  store.Append(Utf8ToCp1251("СОХРАНЕНО^"));
  store.SaveChanges();
  store.FinishSaving();
  EXPECT_EQ((Lines{"Phrases", "СОХРАНЕНО^"}), Read("Words.Dat"));
  ASSERT_EQ(1u, saves_.TakeOutcomes().size());
}

TEST_F(BackgroundStore, ASecondReaderMeetsTheOldOrTheNewFileWhileATurnsSaveRunsAndTheNewAfter) {
  const PhraseList old_store = LargeStore(40000);
  old_store.Save(Path());
  testing::WriteBaseFile(temp_, "W2.Dat", {"Понятно."});
  PhraseStore store(Path(), &saves_);
  store.Current();
  ChatState state;
  state.PrevReply = state.PrevReplyUpper = Utf8ToCp1251("Понятно.");
  testing::FakeTurnHost host;
  host.view.Append("x");
  host.view.Append("y");
  host.view.Append("z");
  host.SetInput("совсем новая фраза");
  testing::ScriptedRandom random;
  RunTurn(state, host,
          TurnContext{.folder = folder_, .store = store, .random = random, .saves = &saves_});
  ASSERT_EQ("Понятно.", Cp1251ToUtf8(host.view.Get(host.view.Count() - 1))) << "the reply is shown";
  const std::vector<std::string> new_store = store.Current().Entries();
  ASSERT_EQ(old_store.entries().size() + 1, new_store.size());

  // Start the turn's save again from the old file, so that the reader meets it in flight.
  old_store.Save(Path());
  store.Save(PhraseList(new_store));
  store.StartSaving();
  int reads_in_flight = 0;
  while (saves_.Busy()) {
    PhraseStore second(Path());
    const std::vector<std::string>& seen = second.Current().Entries();
    ASSERT_TRUE(seen == old_store.entries() || seen == new_store)
        << "a torn store of " << seen.size() << " entries";
    ++reads_in_flight;
  }
  saves_.WaitAll();
  PhraseStore after(Path());
  EXPECT_EQ(new_store, after.Current().Entries());
  EXPECT_GT(reads_in_flight, 0);
  // The fallback file the turn learned into is written too.
  EXPECT_EQ((Lines{"Понятно.", "Совсем новая фраза."}), Read("W2.Dat"));
}

}  // namespace
}  // namespace besedka
