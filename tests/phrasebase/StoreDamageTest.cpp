// A phrase file cut short or full of what no store holds is told apart from a whole one, kept
// aside as it is, and never written over by learning or a save.
#include "phrasebase/StoreDamage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "io/WallClock.h"
#include "phrasebase/DamagedCopy.h"
#include "phrasebase/Forgetting.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreHeader.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::Cp;

// A store as the program writes it: an RTF document of a header and `records` records.
std::string RtfStore(int records) {
  // Entry 0 is the header line, so the records start at entry 1: RtfStore(6) hands seven entries
  // to the writer.
  std::vector<std::string> entries{Cp("Фразы")};
  for (int i = 0; i < records; ++i) {
    // Each record keeps the strict form, with one caret after the key and a closing semicolon, so
    // a damage found in this store comes from the cut and not from its lines.
    entries.push_back(Cp("КЛЮЧ" + std::to_string(i) + "^Ответ номер " + std::to_string(i) + ".;"));
  }
  return WriteStorageForm(entries);
}

class StoreDamageTest : public testing::StoreFixture {
 protected:
  fs::path Store() const { return folder_ / "Base/Words.Dat"; }
};

TEST_F(StoreDamageTest, AnRtfStoreCutAnywhereBeforeItsLastBraceIsCutShort) {
  const std::string whole = RtfStore(29);
  // A cut at this index keeps every byte before the brace and drops the brace itself, which makes
  // it the longest cut that must still be judged damaged.
  const std::size_t last_brace = whole.rfind('}');
  // Searching from a third of the length puts the break inside the document instead of near its
  // opening. The assert matters because npos + 2 wraps round to 1 and would quietly test another
  // cut.
  const std::size_t line_break = whole.find("\r\n", whole.size() / 3);
  ASSERT_NE(std::string::npos, line_break);
  struct Cut {
    const char* name;
    std::size_t at;
  };
  // Each position is the number of bytes kept. Six keeps just the opening `{\rtf1`.
  const std::vector<Cut> cuts = {
      {"after the opening", 6},
      {"at a line break", line_break},
      {"after a line break", line_break + 2},
      {"at half its length", whole.size() / 2},
      {"just before its last brace", last_brace},
  };
  for (const Cut& cut : cuts) {
    // Every cut is taken from the whole text again, so the cuts do not add up from one pass to the
    // next.
    folder_.WriteBytes("Base/Words.Dat", whole.substr(0, cut.at));
    const JudgedFile read = ReadJudgedStore(Store());
    ASSERT_TRUE(read.damage.has_value()) << cut.name;
    EXPECT_EQ(FileDamage::Kind::kCutShort, read.damage->kind) << cut.name;
  }
  // Every cut, not only the chosen ones: none before the last brace passes as whole.
  for (std::size_t at = 0; at < last_brace; ++at) {
    // Each cut gets its own reader, fed from memory, and its Whole() is asked after Finish(). Here
    // the entries and that flag go to JudgeStore directly, where the cuts above go through a file
    // and ReadJudgedStore.
    StorageFormReader reader;
    reader.Feed(std::string_view(whole).substr(0, at));
    const std::vector<std::string> entries = reader.Finish();
    if (at == 0) continue;  // an empty file is an empty store
    EXPECT_TRUE(JudgeStore(entries, reader.Whole()).has_value()) << "cut at " << at;
  }
  folder_.WriteBytes("Base/Words.Dat", whole);
  EXPECT_FALSE(ReadJudgedStore(Store()).damage.has_value());
}

struct ShareCase {
  const char* name;
  // Both counts leave out the header, which the test adds itself.
  int regular;
  int irregular;
  bool damaged;
};

void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class IrregularShare : public StoreDamageTest, public ::testing::WithParamInterface<ShareCase> {};

// Both limits must be passed before a store counts as damaged. Of 100 records, 10 irregular ones
// are exactly a tenth and pass, while 11 do not. Of 10 records, 8 irregular ones are far over a
// tenth but still a few; with 9 of 11 both limits are passed.
TEST_P(IrregularShare, MoreThanATenthAndMoreThanAFewIrregularLinesAreNoStore) {
  std::vector<std::string> entries{Cp("Фразы")};
  for (int i = 0; i < GetParam().regular; ++i) entries.push_back(Cp("ДА^Да.;"));
  for (int i = 0; i < GetParam().irregular; ++i) entries.push_back(Cp("без крышки"));
  // Passing true says the storage form came through whole, which leaves the share of irregular
  // lines as the one ground for damage.
  const std::optional<FileDamage> damage = JudgeStore(entries, true);
  ASSERT_EQ(GetParam().damaged, damage.has_value());
  if (damage) {
    // The record count excludes the header: 89 regular and 11 irregular lines give 100 records out
    // of 101 entries.
    EXPECT_EQ(
        (FileDamage{.kind = FileDamage::Kind::kNotAStore,
                    .records = static_cast<std::size_t>(GetParam().regular + GetParam().irregular),
                    .irregular = static_cast<std::size_t>(GetParam().irregular)}),
        *damage);
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, IrregularShare,
                         ::testing::Values(ShareCase{"a_tenth_exactly", 90, 10, false},
                                           ShareCase{"just_over_a_tenth", 89, 11, true},
                                           ShareCase{"a_few_in_a_small_store", 2, 8, false},
                                           ShareCase{"more_than_a_few_in_a_small_store", 2, 9,
                                                     true},
                                           ShareCase{"nothing_but_irregular", 0, 50, true},
                                           ShareCase{"header_alone", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreDamageTest, ControlBytesCountAsIrregularAndTheHeaderNever) {
  std::vector<std::string> entries{"\x01\x02 not a record"};
  // The caret and the closing semicolon are in place, so the escape byte alone makes these lines
  // irregular. Nine of them is one more than the few that a small store may hold.
  for (int i = 0; i < 9; ++i) entries.push_back("A^\x1B[2J;");
  EXPECT_TRUE(JudgeStore(entries, true).has_value());
  // Only the header with its control bytes stays, followed by one regular record.
  entries.resize(1);
  entries.push_back("A^b;");
  EXPECT_FALSE(JudgeStore(entries, true).has_value()) << "line 0 is no record";
}

TEST_F(StoreDamageTest, RandomBytesAreNoStore) {
  // The fixed seed gives the same 65536 bytes on every run, so a failure can be repeated.
  std::mt19937 bits(26);
  std::string bytes(1 << 16, '\0');
  for (char& byte : bytes) byte = static_cast<char>(bits() & 0xFF);
  folder_.WriteBytes("Base/Words.Dat", bytes);
  const JudgedFile read = ReadJudgedStore(Store());
  ASSERT_TRUE(read.damage.has_value());
  EXPECT_EQ(FileDamage::Kind::kNotAStore, read.damage->kind);
}

TEST_F(StoreDamageTest, AFlatFileIsDamagedOnlyWhenItsRtfIsCutShort) {
  // A reply file has no grammar: any line is a reply.
  folder_.WritePlainLines("Base/W1.Dat", {"без крышки", "___", "^"});
  EXPECT_FALSE(ReadJudgedFlatFile(folder_ / "Base/W1.Dat").damage.has_value());
  const std::string rtf = WriteStorageForm({Cp("Не знаю."), Cp("Может быть.")});
  // Losing four bytes at the end is enough for the RTF to count as cut short, though most of the
  // text is still there.
  folder_.WriteBytes("Base/W1.Dat", rtf.substr(0, rtf.size() - 4));
  EXPECT_TRUE(ReadJudgedFlatFile(folder_ / "Base/W1.Dat").damage.has_value());
}

// ---- The store itself
// ----------------------------------------------------------------------------

TEST_F(StoreDamageTest, ADamagedStoreLearnsNothingAndRefusesEverySave) {
  const std::string whole = RtfStore(6);
  const std::string cut = whole.substr(0, whole.size() / 2);
  folder_.WriteBytes("Base/Words.Dat", cut);
  PhraseStore store(Store());
  // Damaged() and damage() tell of the last read, so the store has to be read first. Append also
  // needs a held store and throws std::logic_error without one.
  store.Current();
  ASSERT_TRUE(store.Damaged());
  EXPECT_EQ(FileDamage::Kind::kCutShort, store.damage()->kind);

  std::string depth;
  const std::string key = Cp("Новое.");
  const std::string upper = Cp("НОВОЕ.");
  // Learn meets the damage without throwing: the test would fail on an exception here, and the
  // file must keep its bytes.
  Learn(store, depth,
        LearnInput{.key_candidate = key,
                   .shown_phrase = key,
                   .view_line_count = 3,
                   .input_upper = upper,
                   .prev_reply_upper = {}});
  EXPECT_EQ(cut, folder_.ReadBytes("Base/Words.Dat")) << "learning left it as it was";

  // Append still takes the record in memory; the refusal comes from SaveChanges, before anything
  // reaches the disk.
  store.Append(Cp("НОВОЕ.^Да.;"));
  try {
    store.SaveChanges();
    FAIL() << "a damaged store was written over";
  } catch (const DamagedFileError& error) {
    EXPECT_EQ(Store(), error.path());
    EXPECT_NE(std::string::npos, std::string(error.what()).find(Store().string()));
  }
  EXPECT_EQ(cut, folder_.ReadBytes("Base/Words.Dat"));

  // Repaired on disk, the store is whole again at its next read.
  folder_.WriteBytes("Base/Words.Dat", whole);
  // Repairing the file does not clear the mark by itself. Current() notices the changed file,
  // reads it and judges it anew.
  store.Current();
  EXPECT_FALSE(store.Damaged());
}

// The phrase store window's removals: each reads the file afresh and is refused on a damaged one,
// leaving both the file and what the store holds as they were.
TEST_F(StoreDamageTest, TheRemovalsRefuseADamagedFileAndChangeNothing) {
  const std::string whole = RtfStore(6);
  const std::string cut = whole.substr(0, whole.size() / 2);
  folder_.WriteBytes("Base/Words.Dat", cut);
  PhraseStore store(Store());
  // The text is kept as a separate string, since the removals below read the file again and the
  // comparison needs the line as it was before them.
  const std::string shown = store.Current().Line(1);
  ASSERT_FALSE(shown.empty());
  // The line number and text match what the store holds, so the refusal is owed to the damage and
  // not to a record that has moved or changed.
  EXPECT_THROW(ForgetRecordInStore(store, 1, shown), DamagedFileError);
  EXPECT_THROW(ForgetAnswerInStore(store, 1, shown, 0), DamagedFileError);
  EXPECT_EQ(shown, store.Current().Line(1)) << "what is held is the file as it is";
  EXPECT_EQ(cut, folder_.ReadBytes("Base/Words.Dat"));

  const std::string replies = WriteStorageForm({Cp("Не знаю."), Cp("Может быть.")});
  const std::string cut_replies = replies.substr(0, replies.size() - 4);
  folder_.WriteBytes("Base/W1.Dat", cut_replies);
  // A reply file has no header line, so index 0 is its first reply.
  EXPECT_THROW(ForgetEntryInFile(folder_ / "Base/W1.Dat", 0, Cp("Не знаю.")), DamagedFileError);
  EXPECT_EQ(cut_replies, folder_.ReadBytes("Base/W1.Dat"));
  EXPECT_FALSE(fs::exists(folder_ / "Base/W1.Dat.bak"));
}

// ---- The copy kept aside
// --------------------------------------------------------------------------

class DayClock : public WallClock {
 public:
  // The LL suffix makes the product 64-bit; about 1.77e18 nanoseconds fits, while an int product
  // would overflow.
  std::int64_t NowNanos() const override { return nanos; }
  // Noon UTC on 2026-03-05: the same local date in every time zone of a working day.
  std::int64_t nanos = 1'772'712'000LL * 1'000'000'000;
};

TEST_F(StoreDamageTest, TheCopyIsKeptOnceByItsBytesAndAnotherDamageGetsTheNextName) {
  folder_.WriteBytes("Base/Words.Dat", "{\\rtf1 first");
  const DayClock clock;
  // The date in the copy's name comes from the clock passed in, which is why the test can expect
  // an exact name.
  const fs::path copy = KeepDamagedCopy(Store(), clock);
  EXPECT_EQ(folder_ / "Base/Words.Dat.damaged-2026-03-05", copy);
  EXPECT_EQ("{\\rtf1 first", folder_.ReadBytes("Base/Words.Dat.damaged-2026-03-05"));
  EXPECT_EQ(copy, KeepDamagedCopy(Store(), clock)) << "the same bytes are kept once";

  folder_.WriteBytes("Base/Words.Dat", "{\\rtf1 second");
  // The day's plain name is taken by other bytes, so the new copy gets the suffix .2 and the first
  // copy stays as it was.
  EXPECT_EQ(folder_ / "Base/Words.Dat.damaged-2026-03-05.2", KeepDamagedCopy(Store(), clock));
  EXPECT_EQ("{\\rtf1 first", folder_.ReadBytes("Base/Words.Dat.damaged-2026-03-05"));
  EXPECT_EQ("{\\rtf1 second", folder_.ReadBytes("Base/Words.Dat.damaged-2026-03-05.2"));
}

}  // namespace
}  // namespace besedka
