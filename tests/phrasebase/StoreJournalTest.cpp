#include "phrasebase/StoreJournal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "io/WholeFile.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/Forgetting.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreDamage.h"
#include "support/LateClock.h"

namespace besedka::testing {
namespace {

const WallClock& kLate = kLateClock;

class StoreJournal : public StoreFixture {
 protected:
  std::filesystem::path Store() const { return folder_ / "Base/Words.Dat"; }
  std::filesystem::path Journal() const { return folder_ / "Base/Words.Jnl"; }

  // What the file alone holds, as a reader that knows nothing of the journal sees it.
  Lines FileAlone() const {
    PhraseList list;
    list.Load(Store());
    Lines lines;
    for (const auto& entry : list.entries()) lines.push_back(Utf(entry));
    return lines;
  }
  // What a copy that starts now reads: the file with its journal.
  Lines FreshRead() const {
    PhraseStore fresh(Store(), kLate);
    Lines lines;
    for (const auto& entry : fresh.Current().Entries()) lines.push_back(Utf(entry));
    return lines;
  }
  static Lines Held(const PhraseStore& store) {
    Lines lines;
    for (const auto& entry : store.Entries()) lines.push_back(Utf(entry));
    return lines;
  }
  // One learning turn of `store`: a record appended and saved.
  static void Learn(PhraseStore& store, std::string_view utf8) {
    store.Current().Append(Cp(utf8));
    store.SaveChanges();
  }

  PhraseStore chat_{Store(), kLate};
};

TEST_F(StoreJournal, ASaveAppendsToTheJournalAndAFreshReadAppliesIt) {
  WriteStore({"ПЕРВЫЙ^Да;"});
  const std::string before = ReadFileBytes(Store());

  Learn(chat_, "ВТОРОЙ^Нет;");
  Learn(chat_, "ТРЕТИЙ^");
  chat_.Current().Remove(1);
  chat_.SaveChanges();

  EXPECT_EQ(ReadFileBytes(Store()), before);
  ASSERT_TRUE(std::filesystem::exists(Journal()));
  EXPECT_EQ(FreshRead(), (Lines{std::string(kHeader), "ВТОРОЙ^Нет;", "ТРЕТИЙ^"}));
  EXPECT_EQ(Held(chat_), FreshRead());
  EXPECT_EQ(chat_.reads(), 1u);
}

TEST_F(StoreJournal, FoldingRewritesTheFileWithEverythingAndRemovesTheJournal) {
  WriteStore({"ПЕРВЫЙ^Да;"});
  Learn(chat_, "ВТОРОЙ^Нет;");
  chat_.Current().Remove(1);
  chat_.SaveChanges();

  chat_.FoldJournal();

  EXPECT_FALSE(std::filesystem::exists(Journal()));
  EXPECT_EQ(FileAlone(), (Lines{std::string(kHeader), "ВТОРОЙ^Нет;"}));
  // The rewrite is this store's own file: nothing is read again.
  EXPECT_EQ(Held(chat_.Current()), FileAlone());
  EXPECT_EQ(chat_.reads(), 1u);
}

// Entries are written as code page 1251 text with their own escapes: a backslash, a tab-looking
// "\t" and text that looks like an escape come back as they went in.
TEST_F(StoreJournal, EntriesComeBackByteForByte) {
  WriteStore({});
  const Lines records{R"(ПУТЬ C:\TEMP\NEW^Да\09;)", "\\^\\\\;", "Я^ё Ё №;"};
  for (const std::string& record : records) Learn(chat_, record);
  Lines expected{std::string(kHeader)};
  expected.insert(expected.end(), records.begin(), records.end());
  EXPECT_EQ(FreshRead(), expected);
}

// A crash in the middle of an append leaves a torn save at the end: whatever byte it stopped at,
// that save counts for nothing, every earlier one is read, and the next append reads as whole.
TEST_F(StoreJournal, ATornLastSaveIsDroppedWholeAtEveryCut) {
  WriteStore({"ПЕРВЫЙ^Да;"});
  Learn(chat_, "ВТОРОЙ^Нет;");
  const auto whole_first = static_cast<std::size_t>(std::filesystem::file_size(Journal()));
  chat_.Current().Append(Cp("ТРЕТИЙ^"));
  chat_.Current().Append(Cp("ЧЕТВЁРТЫЙ^Ага;"));
  chat_.SaveChanges();
  const std::string journal = ReadFileBytes(Journal());
  const Lines after_first{std::string(kHeader), "ПЕРВЫЙ^Да;", "ВТОРОЙ^Нет;"};

  for (std::size_t cut = whole_first; cut < journal.size(); ++cut) {
    SCOPED_TRACE(cut);
    folder_.WriteBytes("Base/Words.Jnl", journal.substr(0, cut));
    EXPECT_EQ(FreshRead(), after_first);

    PhraseStore writer(Store(), kLate);
    Learn(writer, "ПЯТЫЙ^");
    Lines expected = after_first;
    expected.push_back("ПЯТЫЙ^");
    EXPECT_EQ(FreshRead(), expected);
  }
}

TEST_F(StoreJournal, ASaveWithADamagedLineIsDroppedAndTheOthersAreKept) {
  WriteStore({});
  Learn(chat_, "ПЕРВЫЙ^");
  Learn(chat_, "ВТОРОЙ^");
  Learn(chat_, "ТРЕТИЙ^");
  std::string journal = ReadFileBytes(Journal());
  const std::size_t second = journal.find(Cp("ВТОРОЙ"));
  ASSERT_NE(second, std::string::npos);
  journal[second] = Cp("Д")[0];
  folder_.WriteBytes("Base/Words.Jnl", journal);

  EXPECT_EQ(FreshRead(), (Lines{std::string(kHeader), "ПЕРВЫЙ^", "ТРЕТИЙ^"}));
}

// The journal names the file it was written beside; beside any other file it is never applied.
TEST_F(StoreJournal, AJournalBesideAnotherFileIsNotApplied) {
  struct Case {
    const char* name;
    void (*change)(const TempFolder& folder);
    Lines expected;
  };
  const Case cases[] = {
      {"ReplacedByAnotherWriter",
       [](const TempFolder& folder) {
         folder.WritePlainLines("Base/Words.new", {"ДРУГОЙ", "ЧУЖОЙ^"});
         std::filesystem::rename(folder / "Base/Words.new", folder / "Base/Words.Dat");
       },
       {"ДРУГОЙ", "ЧУЖОЙ^"}},
      {"RewrittenInPlace",
       [](const TempFolder& folder) { folder.WritePlainLines("Base/Words.Dat", {"ДРУГОЙ"}); },
       {"ДРУГОЙ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteStore({"ПЕРВЫЙ^"});
    std::filesystem::remove(Journal());
    PhraseStore writer(Store(), kLate);
    Learn(writer, "ВТОРОЙ^");
    ASSERT_TRUE(std::filesystem::exists(Journal()));

    c.change(folder_);

    EXPECT_EQ(FreshRead(), c.expected);
    EXPECT_EQ(Held(writer.Current()), c.expected);
  }
}

// A crash between the rewrite and the journal's removal leaves the old journal beside the file
// that already holds its entries: they are not applied a second time.
TEST_F(StoreJournal, AJournalLeftBesideItsOwnRewriteIsNotAppliedTwice) {
  WriteStore({"ПЕРВЫЙ^"});
  Learn(chat_, "ВТОРОЙ^");
  chat_.Current().Remove(1);
  chat_.SaveChanges();
  const std::string journal = ReadFileBytes(Journal());

  chat_.FoldJournal();
  folder_.WriteBytes("Base/Words.Jnl", journal);

  const Lines expected{std::string(kHeader), "ВТОРОЙ^"};
  EXPECT_EQ(FreshRead(), expected);
  PhraseStore writer(Store(), kLate);
  Learn(writer, "ТРЕТИЙ^");
  EXPECT_EQ(FreshRead(), (Lines{std::string(kHeader), "ВТОРОЙ^", "ТРЕТИЙ^"}));
}

// Two copies on one folder: each one's learning, and each one's removals, reach the other and
// survive the other's saves.
TEST_F(StoreJournal, TwoCopiesKeepBothCopiesChanges) {
  WriteStore({"ОБЩИЙ^", "СТАРЫЙ^"});
  PhraseStore window(Store(), kLate);
  PhraseStore chat(Store(), kLate);
  window.Current();
  chat.Current();

  Learn(chat, "ЧАТ1^");
  window.Current().Remove(2);
  window.SaveChanges();
  Learn(chat, "ЧАТ2^");
  Learn(window, "ОКНО^");

  const Lines expected{std::string(kHeader), "ОБЩИЙ^", "ЧАТ1^", "ЧАТ2^", "ОКНО^"};
  EXPECT_EQ(FreshRead(), expected);
  EXPECT_EQ(Held(chat.Current()), expected);
  EXPECT_EQ(Held(window.Current()), expected);

  // One copy folds while the other goes on learning: nothing of either is lost.
  chat.FoldJournal();
  Learn(window, "ПОСЛЕ^");
  Lines later = expected;
  later.push_back("ПОСЛЕ^");
  EXPECT_EQ(FreshRead(), later);
  EXPECT_EQ(Held(chat.Current()), later);
  window.FoldJournal();
  EXPECT_FALSE(std::filesystem::exists(Journal()));
  EXPECT_EQ(FileAlone(), later);
}

// The same through the background writer, as the windows and the terminal chat save.
TEST_F(StoreJournal, TwoCopiesWithBackgroundWritersKeepEveryTurn) {
  WriteStore({});
  BackgroundSaves first_saves;
  BackgroundSaves second_saves;
  PhraseStore first(Store(), kLate, &first_saves);
  PhraseStore second(Store(), kLate, &second_saves);
  Lines expected{std::string(kHeader)};
  for (int turn = 0; turn < 40; ++turn) {
    const std::string a = "ПЕРВЫЙ" + std::to_string(turn) + "^";
    const std::string b = "ВТОРОЙ" + std::to_string(turn) + "^";
    Learn(first, a);
    first.StartSaving();
    Learn(second, b);
    second.StartSaving();
    expected.push_back(a);
    expected.push_back(b);
  }
  first.FinishSaving();
  second.FinishSaving();
  std::sort(expected.begin() + 1, expected.end());

  for (PhraseStore* store : {&first, &second}) {
    Lines held = Held(store->Current());
    std::sort(held.begin() + 1, held.end());
    EXPECT_EQ(held, expected);
  }
  first.FoldJournal();
  first.FinishSaving();
  second.FoldJournal();
  second.FinishSaving();
  EXPECT_FALSE(std::filesystem::exists(Journal()));
  Lines alone = FileAlone();
  std::sort(alone.begin() + 1, alone.end());
  EXPECT_EQ(alone, expected);
}

// The phrase store window's removal (saved whole with its backup) and a chat learning on the same
// folder before and after it, from a view that still holds the removed record: both are kept.
TEST_F(StoreJournal, AWindowsRemovalSurvivesAChatsLearningAndTheChatsLearningSurvivesIt) {
  WriteStore({"ПЕРВЫЙ^", "ВТОРОЙ^", "ТРЕТИЙ^"});
  PhraseStore window(Store(), kLate);
  window.Current();
  chat_.Current();

  Learn(chat_, "ДО^");
  ASSERT_TRUE(ForgetRecordInStore(window, 2, Cp("ВТОРОЙ^")));
  Learn(chat_, "ПОСЛЕ^");
  chat_.Current().Remove(1);
  chat_.SaveChanges();

  const Lines expected{std::string(kHeader), "ТРЕТИЙ^", "ДО^", "ПОСЛЕ^"};
  EXPECT_EQ(FreshRead(), expected);
  EXPECT_EQ(Held(window.Current()), expected);
  EXPECT_EQ(Held(chat_.Current()), expected);
  chat_.FoldJournal();
  EXPECT_EQ(FileAlone(), expected);
}

// The trial that found removals undone: a window removing eighteen records one by one while a
// chat on the same folder learns turn after turn through its background writer. Every removal
// and every learned turn is kept, in the copies and in the files.
TEST_F(StoreJournal, EighteenRemovalsAmongAChatsBackgroundSavesAreAllKept) {
  constexpr int kRemovals = 18;
  constexpr int kTurnsBetween = 40;
  std::vector<std::string> doomed;
  for (int i = 0; i < kRemovals; ++i) doomed.push_back("СТАРЫЙ" + std::to_string(i) + "^");
  WriteStore({doomed.begin(), doomed.end()});
  BackgroundSaves chat_saves;
  PhraseStore chat(Store(), kLate, &chat_saves);
  PhraseStore window(Store(), kLate);

  Lines learned;
  for (int removal = 0; removal < kRemovals; ++removal) {
    for (int turn = 0; turn < kTurnsBetween; ++turn) {
      learned.push_back("НОВЫЙ" + std::to_string(removal) + "-" + std::to_string(turn) + "^");
      Learn(chat, learned.back());
      chat.StartSaving();
    }
    // The window removes what it shows: the line where the record stands in its own view.
    const Lines view = Held(window.Current());
    const auto at = std::find(view.begin(), view.end(), doomed[removal]);
    ASSERT_NE(at, view.end()) << doomed[removal];
    ASSERT_TRUE(ForgetRecordInStore(window, at - view.begin(), Cp(doomed[removal])))
        << doomed[removal];
  }
  chat.FinishSaving();

  Lines expected{std::string(kHeader)};
  expected.insert(expected.end(), learned.begin(), learned.end());
  EXPECT_EQ(FreshRead(), expected);
  EXPECT_EQ(Held(chat.Current()), expected);
  EXPECT_EQ(Held(window.Current()), expected);
  chat.FoldJournal();
  chat.FinishSaving();
  EXPECT_EQ(FileAlone(), expected);
}

// Past its share of the file (and a floor of a megabyte) the journal goes into the file at the
// save that crossed it.
TEST_F(StoreJournal, AJournalGrownPastItsShareIsFoldedIntoTheFile) {
  WriteStore({"ПЕРВЫЙ^"});
  chat_.Current();
  const std::string answer(200, 'A');
  for (int at = 0; at < 6000; ++at) chat_.Append("K" + std::to_string(at) + "^" + answer + ";");
  chat_.SaveChanges();

  EXPECT_FALSE(std::filesystem::exists(Journal()));
  EXPECT_EQ(FileAlone().size(), 6002u);
  EXPECT_EQ(FileAlone(), Held(chat_));
}

TEST_F(StoreJournal, AWholeSaveOfAListEmptiesTheJournal) {
  WriteStore({"ПЕРВЫЙ^"});
  Learn(chat_, "ВТОРОЙ^");
  chat_.Save(PhraseList({Cp("ЗАГОЛОВОК"), Cp("ТРЕТИЙ^")}));

  EXPECT_FALSE(std::filesystem::exists(Journal()));
  EXPECT_EQ(FreshRead(), (Lines{"ЗАГОЛОВОК", "ТРЕТИЙ^"}));
}

// A damaged store is never journalled into nor written over, and a journal that names it (left
// by hand, say) is neither applied to what is shown of it nor folded into it.
TEST_F(StoreJournal, ADamagedStoreIsNeitherJournalledIntoNorRewritten) {
  const std::string whole = WriteStorageForm({Cp("Фразы"), Cp("ПЕРВЫЙ^Да;"), Cp("ВТОРОЙ^")});
  const std::string cut = whole.substr(0, whole.size() - 4);
  folder_.WriteBytes("Base/Words.Dat", cut);
  chat_.Current().Append(Cp("НОВЫЙ^"));
  EXPECT_THROW(chat_.SaveChanges(), DamagedFileError);
  EXPECT_FALSE(std::filesystem::exists(Journal()));

  {
    JournalLock lock(Store());
    lock.Adopt(*StampOf(Store()));
    lock.Append(EncodeJournalSave(NewJournalWriter(),
                                  {{JournalEntry::Kind::kAppend, 3, Cp("ЧУЖОЙ^"), {}}}));
  }
  EXPECT_EQ(cut, ReadStoreBytes(Store()));
  FoldJournalInto(Store(), false);
  EXPECT_EQ(cut, ReadFileBytes(Store()));
  EXPECT_TRUE(std::filesystem::exists(Journal()));
}

}  // namespace
}  // namespace besedka::testing
