// The phrase store held for a training run against plain walks over the lines a file would hold,
// through appends and removals: every search names the record the walk finds.
#include "phrasebase/PhraseStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "StoreWalks.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "phrasebase/RecordError.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

using testing::WalkChain;
using testing::WalkFirst;
using testing::WalkKeySearch;

// The store's places as the test sees them: the text of each, or none once it was taken out.
class Places {
 public:
  explicit Places(const Lines& lines) : places_(lines.begin(), lines.end()) {}

  void Append(const std::string& text) {
    PhraseList pieces;
    pieces.Append(text);
    for (const auto& piece : pieces.entries()) places_.emplace_back(piece);
  }
  void Remove(int place) {
    places_[static_cast<std::size_t>(place)].reset();
    if (place == 0) {
      const Lines live = File();
      places_.assign(live.begin(), live.end());
    }
  }
  Lines File() const {
    Lines lines;
    for (const auto& place : places_) {
      if (place) lines.push_back(*place);
    }
    return lines;
  }
  // The line's number in the file; -1 stays -1.
  int FileIndex(int place) const {
    if (place < 0) return -1;
    int index = 0;
    for (int i = 0; i < place; ++i) index += places_[static_cast<std::size_t>(i)] ? 1 : 0;
    return index;
  }
  // The place of the file's line `index`; the place after the last for one beyond them.
  int PlaceOf(int index) const {
    int seen = 0;
    for (int i = 0; i < static_cast<int>(places_.size()); ++i) {
      if (!places_[static_cast<std::size_t>(i)]) continue;
      if (seen++ == index) return i;
    }
    return static_cast<int>(places_.size()) + (index - seen);
  }
  int Live() const { return static_cast<int>(File().size()); }

 private:
  std::vector<std::optional<std::string>> places_;
};

// Short lines over a few letters and the grammar's marks, so that keys repeat, occur in one
// another and in the phrases, fail the fragment test, and lines of every irregular kind turn up.
std::string RandomLine(std::mt19937& engine) {
  static const std::vector<std::string> kPieces = {
      Cp("А"), Cp("Б"), Cp("С"), " ", "_", "^", ";", ".", Cp("СУКА"), Cp("ССУ"), "\r\n"};
  std::string line;
  const auto length = std::uniform_int_distribution<int>(0, 13)(engine);
  for (int i = 0; i < length; ++i) {
    line += kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(engine)];
  }
  return line;
}

// A random text as the store takes it: one record per line, since a line break inside a record
// is refused.
void AppendLines(PhraseStore& store, Places& places, const std::string& text) {
  PhraseList pieces;
  pieces.Append(text);
  for (const std::string& piece : pieces.entries()) {
    store.Append(piece);
    places.Append(piece);
  }
}

class HeldFormAgreement : public ::testing::TestWithParam<unsigned> {};

TEST_P(HeldFormAgreement, AnswersAsAWalkOverTheFileThroughAppendsAndRemovals) {
  std::mt19937 engine(GetParam());
  auto below = [&engine](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };
  PhraseList start;
  start.Append("header");
  for (int i = 0; i < 30; ++i) start.Append(RandomLine(engine));
  PhraseStore store(start.entries());
  Places places(start.entries());

  for (int step = 0; step < 400; ++step) {
    const std::string at = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
    const int action = below(10);
    if (action < 3) {
      AppendLines(store, places, RandomLine(engine));
    } else if (action < 5 && places.Live() > 1) {
      // Any line but now and then the header, which renumbers every line.
      const int index = below(40) == 0 ? 0 : 1 + below(places.Live() - 1);
      const int place = places.PlaceOf(index);
      store.Remove(place);
      places.Remove(place);
    } else if (action < 6) {
      // The learning move: the first record with a key gains an answer and goes to the end.
      const std::string key_line = RandomLine(engine) + "^";
      const auto record = ParseRecord(key_line);
      const int place = record ? store.FirstWithKey(record->key) : -1;
      if (place >= 0) {
        const std::string line = store.Line(place) + "x;";
        store.Remove(place);
        places.Remove(place);
        AppendLines(store, places, line);
      }
    }
    const Lines file = places.File();
    ASSERT_EQ(file, store.Entries()) << at;
    ASSERT_EQ(static_cast<int>(file.size()), store.Count()) << at;

    const std::string text = RandomLine(engine) + RandomLine(engine);
    ASSERT_EQ(WalkKeySearch(file, text), places.FileIndex(store.FirstAnsweringKeyIn(text))) << at;
    const std::string probe_line = RandomLine(engine) + "^";
    if (const auto probe = ParseRecord(probe_line)) {
      ASSERT_EQ(WalkFirst(file, [&](const Record& r) { return r.key == probe->key; }),
                places.FileIndex(store.FirstWithKey(probe->key)))
          << at;
      ASSERT_EQ(WalkFirst(file, [&](const Record& r) { return r.full_key == probe->full_key; }),
                places.FileIndex(store.FirstWithWholeKey(probe->full_key)))
          << at;
    }
    const int context = below(static_cast<int>(file.size()));
    const int depth = 1 + below(3);
    const StoreAccess::ChainStep want = WalkChain(file, context, depth, text);
    const StoreAccess::ChainStep got = store.FollowChain(places.PlaceOf(context), depth, text);
    ASSERT_EQ(want.found, got.found) << at;
    ASSERT_EQ(want.line, places.FileIndex(got.line)) << at;
    if (got.found) {
      ASSERT_EQ(file[static_cast<std::size_t>(want.line)], store.Line(got.line)) << at;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HeldFormAgreement, ::testing::Range(1u, 41u));

TEST(HeldFormTest, KeepsTheEntriesAsTheFileListWouldHoldThem) {
  PhraseList expected;
  PhraseStore store(Lines{});
  for (const char* text : {"header", "A^b;", "C^d;", "", "E^"}) {
    expected.Append(text);
    store.Append(text);
  }
  store.Remove(1);
  expected.Remove(1);
  // A line that was empty already goes as well.
  store.Remove(2);
  expected.Remove(1);
  EXPECT_EQ(expected.entries(), store.Entries());
  EXPECT_EQ(3, store.Count());
  EXPECT_FALSE(store.changed());
  store.SaveChanges();
  EXPECT_TRUE(store.changed());
  store.MarkSaved();
  EXPECT_FALSE(store.changed());
}

// These lines are saved as the file's: a record with a control byte is refused as the disk form
// refuses it, and nothing changes.
TEST(HeldFormTest, RecordWithAControlByteIsRefusedAndNothingChanges) {
  PhraseStore store({"header", Cp("ПЕРВЫЙ^Да;")});
  for (const std::string& record :
       {Cp("НУ\r\n.^"), Cp("КАК\x1b[D.^"), Cp("АВТОР^\t-- Он;"), std::string("\0^", 2),
        std::string("A\x1f^"), std::string("DEL\x7f^"), std::string("A^b\x7f;")}) {
    try {
      store.Append(record);
      ADD_FAILURE() << "taken: " << Cp1251ToUtf8(record);
    } catch (const RecordError& error) {
      EXPECT_EQ(record, error.record());
    }
  }
  EXPECT_EQ(store.Entries(), (Lines{"header", Cp("ПЕРВЫЙ^Да;")}));
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(store.FirstWithKey(Cp("НУ")), -1);
}

TEST(HeldFormTest, NeverFindsTheFirstLineOfAStoreThatStartedEmpty) {
  PhraseStore store(Lines{});
  store.Append(Cp("ПРИВЕТ.^Здравствуй.;"));
  for (int query = 0; query < 2; ++query) {
    EXPECT_EQ(-1, store.FirstAnsweringKeyIn(Cp("ПРИВЕТ.")));
    EXPECT_EQ(-1, store.FirstWithKey(Cp("ПРИВЕТ.")));
    EXPECT_EQ(-1, store.FirstWithWholeKey(Cp("ПРИВЕТ.")));
  }
  store.Append(Cp("ПРИВЕТ.^Здравствуй.;"));
  EXPECT_EQ(1, store.FirstAnsweringKeyIn(Cp("НУ ПРИВЕТ. ТЫ КТО?")));
}

// Twice each query, so that the index is built before the removal and must follow it.
TEST(HeldFormTest, ARemovedFirstRecordHandsItsPlaceToTheNextWithItsKey) {
  PhraseStore store({"header", Cp("_НУ ПРИВЕТ.^Нет.;"), Cp("ДОБРЫЙ ВЕЧЕР, ДРУГ^Да.;"),
                     Cp("ДОБРЫЙ ВЕЧЕР^Вечер.;"), Cp("ДОБРЫЙ ВЕЧЕР^"), Cp("СУКА^Ой.;"),
                     Cp("_ДОБРЫЙ ВЕЧЕР^Ну.;"), Cp("ДОБРЫЙ ВЕЧЕР^Опять.;")});
  for (int query = 0; query < 2; ++query) {
    EXPECT_EQ(3, store.FirstAnsweringKeyIn(Cp("ДОБРЫЙ ВЕЧЕР, ДРУЖЕ")));
    EXPECT_EQ(2, store.FirstAnsweringKeyIn(Cp("ДОБРЫЙ ВЕЧЕР, ДРУГ")));
    EXPECT_EQ(3, store.FirstWithKey(Cp("ДОБРЫЙ ВЕЧЕР")));
    EXPECT_EQ(3, store.FirstWithWholeKey(Cp("ДОБРЫЙ ВЕЧЕР")));
  }
  // The fragment test, not a substring search, decides.
  EXPECT_EQ(-1, store.FirstAnsweringKeyIn(Cp("ССУКА")));
  EXPECT_EQ(-1, store.FirstAnsweringKeyIn(Cp("НУ ПРИВЕТ.")));
  store.Remove(3);
  EXPECT_EQ("", store.Line(3));
  // The next answering record with the whole key is two records on: 4 has no answer.
  EXPECT_EQ(7, store.FirstAnsweringKeyIn(Cp("ДОБРЫЙ ВЕЧЕР, ДРУЖЕ")));
  EXPECT_EQ(4, store.FirstWithKey(Cp("ДОБРЫЙ ВЕЧЕР")));
  EXPECT_EQ(4, store.FirstWithWholeKey(Cp("ДОБРЫЙ ВЕЧЕР")));
  store.Remove(4);
  EXPECT_EQ(6, store.FirstWithKey(Cp("ДОБРЫЙ ВЕЧЕР")));
  EXPECT_EQ(7, store.FirstWithWholeKey(Cp("ДОБРЫЙ ВЕЧЕР")));
  EXPECT_EQ(1, store.FirstWithWholeKey(Cp("_НУ ПРИВЕТ.")));
  EXPECT_EQ(-1, store.FirstWithWholeKey(Cp("НУ ПРИВЕТ.")));
}

}  // namespace
}  // namespace besedka
