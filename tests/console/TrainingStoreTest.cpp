// The training run's indexed phrase store against a plain walk over the same lines in file
// order, the way the chat's lookup and learning read the file.
#include "ui/console/tool/TrainingStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "console/TrainingCorpus.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "text/ContainsFragment.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Place = TrainingStore::Place;
using testing::Lcg;

// The store's lines and the texts looked up in it must be in the same encoding, so the Cyrillic
// literals go through this.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// The index of every place, counted along the store from the header.
std::map<Place, int> Indexes(const TrainingStore& store) {
  // Places are the store's own handles and need not match line numbers once lines are removed, so
  // the tests translate them by walking the chain.
  std::map<Place, int> indexes;
  int index = 0;
  for (Place place = 0; place != TrainingStore::kNone; place = store.Next(place)) {
    indexes[place] = index++;
  }
  return indexes;
}

// A miss becomes -1, the same value the walks below return, so the two can be compared directly. A
// place that is no longer in the chain makes at() throw and fails the test.
int IndexOf(const TrainingStore& store, Place place) {
  if (place == TrainingStore::kNone) return -1;
  return Indexes(store).at(place);
}

// Starts at 1 because the header is never a record. A record without an answer is passed over even
// if its key fits, and the first fit in file order wins over a longer one further down.
int WalkTopLevelKey(const std::vector<std::string>& lines, std::string_view text) {
  for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
    const auto record = ParseRecord(lines[static_cast<std::size_t>(i)]);
    if (record && record->HasAnswer() && ContainsFragment(text, record->full_key)) return i;
  }
  return -1;
}

// Unlike the top-level walk this asks for an equal key and accepts a record without answers.
int WalkKey(const std::vector<std::string>& lines, std::string_view key) {
  for (int i = 1; i < static_cast<int>(lines.size()); ++i) {
    const auto record = ParseRecord(lines[static_cast<std::size_t>(i)]);
    if (record && record->key == key) return i;
  }
  return -1;
}

bool WalkFullKey(const std::vector<std::string>& lines, std::string_view full_key) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto record = ParseRecord(lines[i]);
    if (record && record->full_key == full_key) return true;
  }
  return false;
}

// Short lines over a few letters and the grammar's marks, so that keys repeat, occur in one
// another, run longer than the index's prefix, and lines of every irregular kind turn up.
std::string RandomLine(Lcg& lcg) {
  static const std::vector<std::string> kPieces = {
      Cp("А"), Cp("Б"), Cp("С"), " ", "_", "^", ";", ".", Cp("СУКА"), Cp("ССУ"), "\r\n"};
  std::string line;
  // Gives 0 to 13 pieces, so empty lines come up too.
  const std::uint32_t length = lcg.Below(14);
  for (std::uint32_t i = 0; i < length; ++i) line += kPieces[lcg.Below(kPieces.size())];
  return line;
}

TEST(TrainingStoreTest, AnswersEveryQuestionAsAWalkInFileOrderWould) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Lcg lcg(seed);
    PhraseList start;
    start.Append("header");
    for (int i = 0; i < 30; ++i) start.Append(RandomLine(lcg));
    TrainingStore store(start.entries());
    for (int step = 0; step < 300; ++step) {
      // Of ten actions three append, two remove and five leave the store alone, so lookups are
      // also repeated on an unchanged store. A store down to its header skips the removal.
      const std::uint32_t action = lcg.Below(10);
      if (action < 3) {
        store.Append(RandomLine(lcg));
      } else if (action < 5 && store.Count() > 1) {
        // Any record but the header, as learning moves one.
        const auto indexes = Indexes(store);
        auto it = indexes.begin();
        // With five lines Below(4) gives 0 to 3 and the step is 1 to 4, which never lands on the
        // header at the beginning of the map.
        std::advance(it, 1 + lcg.Below(static_cast<std::uint32_t>(indexes.size() - 1)));
        store.Remove(it->first);
      }
      const std::vector<std::string> lines = store.Entries();
      // Two lines joined make a text long enough to hold several keys, so the choice of the first
      // one is put to the test.
      const std::string text = RandomLine(lcg) + RandomLine(lcg);
      ASSERT_EQ(WalkTopLevelKey(lines, text), IndexOf(store, store.FindTopLevelKey(text)))
          << "seed " << seed << " step " << step;
      // The added "^" lets more of the random lines parse as records; those that still do not are
      // skipped.
      const std::string probe = RandomLine(lcg) + "^";
      const auto record = ParseRecord(probe);
      if (record) {
        ASSERT_EQ(WalkKey(lines, record->key), IndexOf(store, store.FindKey(record->key)));
        ASSERT_EQ(WalkFullKey(lines, record->full_key), store.HoldsFullKey(record->full_key));
      }
    }
  }
}

TEST(TrainingStoreTest, KeepsTheEntriesAsTheFileListWouldHoldThem) {
  PhraseList expected;
  TrainingStore store({});
  // The second text holds a line break and becomes two entries, which makes five in all. Removing
  // "A^b;" leaves four: the header, "C^d;", the empty line and "E^".
  for (const char* text : {"header", "A^b;\r\nC^d;", "", "E^"}) {
    expected.Append(text);
    store.Append(text);
  }
  store.Remove(1);
  expected.Remove(1);
  EXPECT_EQ(expected.entries(), store.Entries());
  EXPECT_EQ(4, store.Count());
}

// In a store that starts empty the first appended line takes the header's position, so it is not
// found although it reads as a record. The same line appended again sits at index 1 and is found.
TEST(TrainingStoreTest, NeverFindsTheFirstLineOfAStoreThatStartedEmpty) {
  TrainingStore store({});
  store.Append(Cp("ПРИВЕТ.^Здравствуй.;"));
  EXPECT_EQ(TrainingStore::kNone, store.FindTopLevelKey(Cp("ПРИВЕТ.")));
  EXPECT_EQ(TrainingStore::kNone, store.FindKey(Cp("ПРИВЕТ.")));
  EXPECT_FALSE(store.HoldsFullKey(Cp("ПРИВЕТ.")));
  store.Append(Cp("ПРИВЕТ.^Здравствуй.;"));
  EXPECT_EQ(1, IndexOf(store, store.FindTopLevelKey(Cp("НУ ПРИВЕТ. ТЫ КТО?"))));
}

TEST(TrainingStoreTest, FindsLongKeysByTheWholeKeyAndTheFirstInFileOrder) {
  TrainingStore store({"header", Cp("_НУ ПРИВЕТ.^Нет.;"), Cp("ДОБРЫЙ ВЕЧЕР, ДРУГ^Да.;"),
                       Cp("ДОБРЫЙ ВЕЧЕР^Вечер.;"), Cp("ДОБРЫЙ ВЕЧЕР^"), Cp("СУКА^Ой.;")});
  // The text shares a long beginning with the key at index 2 but differs at its end, so the
  // shorter key at index 3 answers.
  EXPECT_EQ(3, IndexOf(store, store.FindTopLevelKey(Cp("ДОБРЫЙ ВЕЧЕР, ДРУЖЕ"))));
  // Both keys occur in this text, and the one at index 2 stands first.
  EXPECT_EQ(2, IndexOf(store, store.FindTopLevelKey(Cp("ДОБРЫЙ ВЕЧЕР, ДРУГ"))));
  // The fragment test, not a substring search, decides.
  EXPECT_EQ(TrainingStore::kNone, store.FindTopLevelKey(Cp("ССУКА")));
  EXPECT_EQ(TrainingStore::kNone, store.FindTopLevelKey(Cp("НУ ПРИВЕТ.")));
  // The line that moves up to index 3 has the same key but no answer. The top-level lookup
  // therefore finds nothing, while FindKey still returns it.
  store.Remove(3);
  EXPECT_EQ(TrainingStore::kNone, store.FindTopLevelKey(Cp("ДОБРЫЙ ВЕЧЕР, ДРУЖЕ")));
  EXPECT_EQ(3, IndexOf(store, store.FindKey(Cp("ДОБРЫЙ ВЕЧЕР"))));
  // The full key includes the leading underscore, so the same words without it do not match.
  EXPECT_TRUE(store.HoldsFullKey(Cp("_НУ ПРИВЕТ.")));
  EXPECT_FALSE(store.HoldsFullKey(Cp("НУ ПРИВЕТ.")));
}

}  // namespace
}  // namespace besedka
