// The store's lines lent to a reader on another thread (the phrase store window's table and
// search): a snapshot never changes, whatever the store does meanwhile, and the store itself goes
// on as if none were lent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/StoreEntries.h"

namespace besedka::testing {
namespace {

// Each entry goes through Utf because the store holds code page text while the expected lists are
// UTF-8 literals; this overload reaches the entries by index, the next one takes a plain vector.
Lines Utf8(const StoreEntries& entries) {
  Lines lines;
  for (std::size_t i = 0; i < entries.size(); ++i) lines.push_back(Utf(entries[i]));
  return lines;
}

Lines Utf8(const std::vector<std::string>& entries) {
  Lines lines;
  for (const std::string& entry : entries) lines.push_back(Utf(entry));
  return lines;
}

// One way of changing a store while its lines are lent. `after` is the complete list expected,
// header included, and is compared with the store's entries, a new snapshot and the file.
struct ChangeCase {
  const char* name;
  // The folder is passed too, so that a case can write the file behind the store's back.
  std::function<void(PhraseStore&, const TempFolder&)> change;
  Lines after;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failure
// messages.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StoreSnapshot : public StoreFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StoreSnapshot, StaysAsItWasWhileTheStoreChanges) {
  WriteStore({"ПРИВЕТ.^Да;", "ПОКА.^"});
  BackgroundSaves saves;
  PhraseStore store(folder_ / "Base/Words.Dat", &saves);
  const std::shared_ptr<const StoreEntries> lent = store.Current().Snapshot();
  // Converted into strings of its own, so the later comparison would notice a change made inside
  // the lent lines.
  const Lines before = Utf8(*lent);
  ASSERT_EQ(before, (Lines{"Фразы Собеседника", "ПРИВЕТ.^Да;", "ПОКА.^"}));

  GetParam().change(store, folder_);
  // The saves run on a background writer, so the file is compared only after they have finished.
  store.FinishSaving();

  EXPECT_EQ(Utf8(*lent), before);
  EXPECT_EQ(Utf8(store.Current().Entries()), GetParam().after);
  EXPECT_EQ(Utf8(*store.Snapshot()), GetParam().after);
  EXPECT_EQ(Read("Base/Words.Dat"), GetParam().after);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, StoreSnapshot,
    ::testing::Values(
        ChangeCase{"Append",
                   [](PhraseStore& store, const TempFolder&) {
                     store.Append(Cp("НОВЫЙ^"));
                     store.SaveChanges();
                   },
                   {"Фразы Собеседника", "ПРИВЕТ.^Да;", "ПОКА.^", "НОВЫЙ^"}},
        ChangeCase{"Remove",
                   [](PhraseStore& store, const TempFolder&) {
                     store.Remove(1);
                     store.SaveChanges();
                   },
                   {"Фразы Собеседника", "ПОКА.^"}},
        ChangeCase{"Replace",
                   [](PhraseStore& store, const TempFolder&) {
                     store.Replace(1, Cp("ПРИВЕТ.^"));
                     store.SaveChanges();
                   },
                   {"Фразы Собеседника", "ПРИВЕТ.^", "ПОКА.^"}},
        ChangeCase{"SavedWhole",
                   [](PhraseStore& store, const TempFolder&) {
                     store.Save(PhraseList({Cp("ЗАГОЛОВОК")}));
                   },
                   {"ЗАГОЛОВОК"}},
        // Read afresh: the strings of the lent lines are not filled again with the new file's.
        ChangeCase{"AnotherWritersFile",
                   [](PhraseStore& store, const TempFolder& folder) {
                     folder.WritePlainLines("Base/Words.Dat", {"ЧУЖОЙ", "ЧУЖАЯ ЗАПИСЬ^"});
                     store.Current();
                   },
                   {"ЧУЖОЙ", "ЧУЖАЯ ЗАПИСЬ^"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(StoreFixture, ASnapshotLeavesOutRemovedLinesAndIsHandedOutAgainUntilAChange) {
  WriteStore({"А^", "Б^", "В^"});
  store_.Current();
  store_.Remove(2);
  const std::shared_ptr<const StoreEntries> lent = store_.Snapshot();
  EXPECT_EQ(Utf8(*lent), Utf8(store_.Entries()));
  EXPECT_EQ(Utf8(*lent), (Lines{"Фразы Собеседника", "А^", "В^"}));
  // Pointers are compared, not contents: with no change in between, the same object is handed out.
  EXPECT_EQ(store_.Snapshot(), lent);

  store_.Append(Cp("Г^"));
  const std::shared_ptr<const StoreEntries> after = store_.Snapshot();
  EXPECT_NE(after, lent);
  EXPECT_EQ(Utf8(*after), (Lines{"Фразы Собеседника", "А^", "В^", "Г^"}));
  EXPECT_EQ(Utf8(*lent), (Lines{"Фразы Собеседника", "А^", "В^"}));
}

// A snapshot nobody holds costs the store nothing: its next change copies no line.
TEST_F(StoreFixture, ASnapshotLetGoLeavesTheStoreChangingInPlace) {
  WriteStore({"А^Да;", "Б^", "В^"});
  store_.Current();
  // The address of a line's string shows whether the lines were copied: a copy puts the string
  // elsewhere, a change in place leaves it.
  const std::string* first = &store_.Line(1);
  std::shared_ptr<const StoreEntries> lent = store_.Snapshot();
  store_.Remove(2);
  EXPECT_NE(&store_.Line(1), first) << "changed while lent: a copy";
  EXPECT_EQ(&(*lent)[1], first);

  // Taken again because the old address belongs to the lent lines, which may go when `lent` is
  // assigned.
  first = &store_.Line(1);
  lent = store_.Snapshot();
  // Must come before the removal: a snapshot still held would make the store copy, as above.
  lent.reset();
  store_.Remove(3);
  EXPECT_EQ(&store_.Line(1), first);
}

}  // namespace
}  // namespace besedka::testing
