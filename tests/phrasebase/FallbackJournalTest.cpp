// The fallback files as a chat holds them: read once, their additions appended to a journal of
// their own, which a fresh read applies, a torn end of which is dropped, and which is never
// applied beside a file replaced since; two copies adding at once keep both's phrases.
#include "phrasebase/HeldReplyFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "StoreFixture.h"
#include "io/WholeFile.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/Forgetting.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/ListJournal.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreJournal.h"
#include "phrasebase/WatchedFile.h"
#include "support/LateClock.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;

class FallbackJournal : public StoreFixture {
 protected:
  FallbackJournal() { Write("Base/W2.Dat", {"Понятно.", "Ясно."}); }

  fs::path List() const { return folder_ / "Base/W2.Dat"; }
  fs::path Journal() const { return folder_ / "Base/W2.Jnl"; }

  static Lines Held(HeldReplyFile& file) {
    Lines lines;
    for (const std::string& entry : file.Current().list().entries()) lines.push_back(Utf(entry));
    return lines;
  }
  // What a copy that starts now reads: the file with its journal.
  Lines FreshRead() const {
    HeldReplyFile fresh(List(), kLateClock);
    return Held(fresh);
  }
  static void Add(HeldReplyFile& file, std::string_view utf8) { file.Add(Cp(utf8)); }

  HeldReplyFile chat_{List(), kLateClock};
};

TEST_F(FallbackJournal, AnAdditionGoesToTheJournalAndAFreshReadReplaysIt) {
  const std::string before = ReadFileBytes(List());
  Add(chat_, "Первая.");
  Add(chat_, "Вторая.\nТретья.");

  EXPECT_EQ(ReadFileBytes(List()), before);
  ASSERT_TRUE(fs::exists(Journal()));
  const Lines all{"Понятно.", "Ясно.", "Первая.", "Вторая.", "Третья."};
  EXPECT_EQ(FreshRead(), all);
  EXPECT_EQ(Held(chat_), all);
  // Held from the first read on: neither an addition nor a use reads the file again.
  EXPECT_EQ(chat_.reads(), 1u);
  EXPECT_EQ(chat_.Current().Occurrences(Cp("Вторая.")), 1);

  EXPECT_EQ(ReadStoreBytes(List()), WriteStorageForm(chat_.Current().list().entries()));
  EXPECT_EQ(InspectJournal(List()), JournalState::kPending);
}

TEST_F(FallbackJournal, FoldingLeavesTheFileAloneHoldingEverything) {
  Add(chat_, "Первая.");
  chat_.Fold();

  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(Read("Base/W2.Dat"), (Lines{"Понятно.", "Ясно.", "Первая."}));
  EXPECT_EQ(Held(chat_), (Lines{"Понятно.", "Ясно.", "Первая."}));
  // Folded by the same call the tool makes, a folder without a journal is left as it is.
  EXPECT_EQ(FoldJournalInto(List(), false), JournalState::kNone);
}

TEST_F(FallbackJournal, ATornLastSaveIsDroppedAndTheNextAppendCutsItOff) {
  Add(chat_, "Первая.");
  Add(chat_, "Вторая.");
  const auto size = fs::file_size(Journal());
  fs::resize_file(Journal(), size - 3);

  EXPECT_EQ(FreshRead(), (Lines{"Понятно.", "Ясно.", "Первая."}));

  HeldReplyFile other(List(), kLateClock);
  Add(other, "Третья.");
  EXPECT_EQ(FreshRead(), (Lines{"Понятно.", "Ясно.", "Первая.", "Третья."}));
}

TEST_F(FallbackJournal, AJournalBesideAReplacedFileIsNeverApplied) {
  Add(chat_, "Первая.");
  Write("Base/W2.Dat", {"Новая."});

  EXPECT_EQ(FreshRead(), (Lines{"Новая."}));
  EXPECT_EQ(InspectJournal(List()), JournalState::kMismatch);
  // The holder sees the new file, and its next addition starts the journal anew.
  EXPECT_EQ(Held(chat_), (Lines{"Новая."}));
  Add(chat_, "Вторая.");
  EXPECT_EQ(FreshRead(), (Lines{"Новая.", "Вторая."}));
  EXPECT_EQ(FoldJournalInto(List(), false), JournalState::kPending);
  EXPECT_EQ(Read("Base/W2.Dat"), (Lines{"Новая.", "Вторая."}));
}

TEST_F(FallbackJournal, TwoCopiesSeeEachOthersAdditions) {
  HeldReplyFile other(List(), kLateClock);
  EXPECT_EQ(Held(other).size(), 2u);
  Add(chat_, "От первой.");
  Add(other, "От второй.");

  const Lines both{"Понятно.", "Ясно.", "От первой.", "От второй."};
  EXPECT_EQ(Held(other), both);
  EXPECT_EQ(Held(chat_).size(), 4u);
  EXPECT_EQ(chat_.Current().Occurrences(Cp("От второй.")), 1);
  // Catching up reads the journal only.
  EXPECT_EQ(chat_.reads(), 1u);
  EXPECT_EQ(other.reads(), 1u);
  other.Fold();
  EXPECT_EQ(Read("Base/W2.Dat"), both);
  // The other's rewrite is a new file: read once more, nothing doubled.
  EXPECT_EQ(Held(chat_), both);
}

// Two copies adding at once, on writers of their own as a chat has: every phrase of both is kept,
// each once, and the fold at the end writes them all.
TEST_F(FallbackJournal, TwoCopiesAddingAtOnceKeepEveryPhrase) {
  constexpr int kEach = 40;
  const auto run = [this](std::string prefix) {
    BackgroundSaves saves;
    HeldReplyFile copy(List(), kLateClock, &saves);
    for (int i = 0; i < kEach; ++i) copy.Add(Cp(prefix + std::to_string(i)));
    saves.WaitAll();
    ASSERT_TRUE(saves.TakeOutcomes().size() > 0);
  };
  std::thread first(run, "Один ");
  std::thread second(run, "Два ");
  first.join();
  second.join();

  const Lines read = FreshRead();
  ASSERT_EQ(read.size(), 2u + 2 * kEach);
  for (int i = 0; i < kEach; ++i) {
    for (const std::string prefix : {"Один ", "Два "}) {
      EXPECT_EQ(std::count(read.begin(), read.end(), prefix + std::to_string(i)), 1) << prefix << i;
    }
  }
  FoldJournalInto(List(), false);
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(Read("Base/W2.Dat").size(), read.size());
}

TEST_F(FallbackJournal, AFileCutShortIsNotAddedTo) {
  const std::string rtf = WriteStorageForm({Cp("Понятно."), Cp("Ясно.")});
  folder_.WriteBytes("Base/W2.Dat", rtf.substr(0, rtf.size() - 4));
  Add(chat_, "Первая.");
  EXPECT_FALSE(fs::exists(Journal()));
}

// The phrase store window shows a fallback file with its journal, sees an append as a change,
// and a removal there leaves the file alone holding the journal's additions.
TEST_F(FallbackJournal, TheStoreWindowSeesTheJournalAndARemovalKeepsItsAdditions) {
  WatchedFile watched(List());
  Add(chat_, "Первая.");
  EXPECT_EQ(watched.Read().size(), 3u);
  EXPECT_FALSE(watched.Changed());
  Add(chat_, "Вторая.");
  EXPECT_TRUE(watched.Changed());
  EXPECT_EQ(watched.Read().size(), 4u);

  ASSERT_TRUE(ForgetEntryInFile(List(), 0, Cp("Понятно.")));
  EXPECT_FALSE(fs::exists(Journal()));
  EXPECT_EQ(Read("Base/W2.Dat"), (Lines{"Ясно.", "Первая.", "Вторая."}));
  EXPECT_EQ(Held(chat_), (Lines{"Ясно.", "Первая.", "Вторая."}));
}

// A fallback turn through the chat's held files reads the file once, however many turns follow.
TEST_F(FallbackJournal, FallbackTurnsReadTheFileOnce) {
  Write("Base/W1.Dat", {"Не знаю."});
  FallbackFiles held(work_, kLateClock);
  DiskPhraseBase base(work_, store_, nullptr, &held);
  for (const char* phrase : {"Раз.", "Два.", "Три."}) {
    state_.PrevReply = Cp("Понятно.");
    FallBack(base, random_, Cp(phrase), state_.PrevReply, state_.Reply);
  }
  EXPECT_EQ(held.Of(files::kStatementReplies)->reads(), 1u);
  EXPECT_EQ(FreshRead(), (Lines{"Понятно.", "Ясно.", "Раз.", "Два.", "Три."}));
  EXPECT_EQ(held.Of(files::kWords), nullptr);
}

}  // namespace
}  // namespace besedka::testing
