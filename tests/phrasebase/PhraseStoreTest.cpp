#include "phrasebase/PhraseStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "StoreFixture.h"
#include "io/FileError.h"
#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "phrasebase/RecordError.h"
#include "support/ExpectFileError.h"

namespace besedka::testing {
namespace {

using PhraseStoreFile = StoreFixture;

Lines Utf8Entries(const PhraseStore& store) {
  Lines lines;
  for (const auto& entry : store.Entries()) lines.push_back(Utf(entry));
  return lines;
}

// Ways another program (or another copy of this one) changes the file behind the store's back.
struct RewriteCase {
  const char* name;
  void (*rewrite)(const TempFolder& folder);
  Lines expected;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

class PhraseStoreRewrite : public StoreFixture,
                           public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(PhraseStoreRewrite, NextCurrentSeesTheChange) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"});
  ASSERT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"}));

  GetParam().rewrite(folder_);

  EXPECT_EQ(Utf8Entries(store_.Current()), GetParam().expected);
}

// How other writers change the file; those whose size differs are told from any stamp, the rest
// by the modification and status-change times.
std::vector<RewriteCase> Rewrites() {
  return {
      // A save by another copy: a new file renamed over the old one, of the very same size.
      RewriteCase{"RenamedOverSameSize",
                  [](const TempFolder& folder) {
                    folder.WritePlainLines("Base/Words.new", {"ЗАГОЛОВОК", "ВТОРОЙ^Да;"});
                    std::filesystem::rename(folder / "Base/Words.new", folder / "Base/Words.Dat");
                  },
                  {"ЗАГОЛОВОК", "ВТОРОЙ^Да;"}},
      RewriteCase{
          "RewrittenInPlaceLonger",
          [](const TempFolder& folder) {
            folder.WritePlainLines("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;", "ВТОРОЙ^Нет;"});
          },
          {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;", "ВТОРОЙ^Нет;"}},
      RewriteCase{
          "RewrittenInPlaceShorter",
          [](const TempFolder& folder) { folder.WritePlainLines("Base/Words.Dat", {"ЗАГОЛОВОК"}); },
          {"ЗАГОЛОВОК"}},
      // Same inode, same size, at once: where the kernel stamps files from a coarse clock the
      // rewrite can carry the read's timestamps, so a snapshot of a fresh change is not trusted.
      RewriteCase{"RewrittenInPlaceSameSizeAtOnce",
                  [](const TempFolder& folder) {
                    folder.WritePlainLines("Base/Words.Dat", {"ЗАГОЛОВОК", "ВТОРОЙ^Да;"});
                  },
                  {"ЗАГОЛОВОК", "ВТОРОЙ^Да;"}},
      // A tool that puts the modification time back still changes the status-change time.
      RewriteCase{"RewrittenWithTheModificationTimePutBack",
                  [](const TempFolder& folder) {
                    const auto file = folder / "Base/Words.Dat";
                    const auto modified = std::filesystem::last_write_time(file);
                    folder.WritePlainLines("Base/Words.Dat", {"ЗАГОЛОВОК", "ВТОРОЙ^Да;"});
                    std::filesystem::last_write_time(file, modified);
                  },
                  {"ЗАГОЛОВОК", "ВТОРОЙ^Да;"}}};
}

INSTANTIATE_TEST_SUITE_P(Writers, PhraseStoreRewrite, ::testing::ValuesIn(Rewrites()),
                         [](const auto& info) { return std::string(info.param.name); });

// The store's own save is held without reading it back; another writer's change after it is
// still seen. Only rewrites that a stamp tells apart on every file system are taken: a same-size
// rewrite in place within the clock tick of our own save would need the timestamps of a file
// system that keeps them fine-grained (ext4 on a recent kernel does).
class PhraseStoreRewriteAfterOwnSave : public PhraseStoreRewrite {};

TEST_P(PhraseStoreRewriteAfterOwnSave, NextCurrentSeesTheChange) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК"});
  store_.Save(PhraseList({Cp("ЗАГОЛОВОК"), Cp("ПЕРВЫЙ^Да;")}));
  ASSERT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"}));
  ASSERT_EQ(store_.reads(), 0u);

  GetParam().rewrite(folder_);

  EXPECT_EQ(Utf8Entries(store_.Current()), GetParam().expected);
  EXPECT_EQ(store_.reads(), 1u);
}

// The rewrites that a new inode or size shows, whatever the file system's clock.
std::vector<RewriteCase> RewritesSeenOnAnyClock() {
  std::vector<RewriteCase> cases = Rewrites();
  std::erase_if(cases, [](const RewriteCase& c) {
    const std::string_view name = c.name;
    return name == "RewrittenInPlaceSameSizeAtOnce" ||
           name == "RewrittenWithTheModificationTimePutBack";
  });
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, PhraseStoreRewriteAfterOwnSave,
                         ::testing::ValuesIn(RewritesSeenOnAnyClock()),
                         [](const auto& info) { return std::string(info.param.name); });

// A wall clock set to a moment after the file's last change.
class ClockAfter : public WallClock {
 public:
  ClockAfter(const std::filesystem::path& file, std::int64_t nanos)
      : now_(StampOf(file)->changed_ns + nanos) {}
  std::int64_t NowNanos() const override { return now_; }

 private:
  std::int64_t now_;
};

TEST_F(PhraseStoreFile, AFileChangedWithinAClockTickOfItsReadIsReadAgainAndAnOlderOneIsTrusted) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"});
  const auto path = folder_ / "Base/Words.Dat";

  const ClockAfter soon(path, 1'000'000);
  PhraseStore just_changed(path, soon);
  just_changed.Current();
  just_changed.Current();
  EXPECT_EQ(just_changed.reads(), 2u);

  const ClockAfter later(path, 10'000'000'000);
  PhraseStore settled(path, later);
  settled.Current();
  settled.Current();
  EXPECT_EQ(settled.reads(), 1u);
}

TEST_F(PhraseStoreFile, OwnSaveIsHeldWithoutReadingItBack) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"});
  ASSERT_EQ(store_.Current().Count(), 2);
  ASSERT_EQ(store_.reads(), 1u);

  store_.Append(Cp("ВТОРОЙ^"));
  store_.SaveChanges();
  store_.Save(PhraseList({Cp("ЗАГОЛОВОК"), Cp("ТРЕТИЙ^Нет;")}));

  EXPECT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ТРЕТИЙ^Нет;"}));
  EXPECT_EQ(Utf8Entries(store_.Current()), Read("Base/Words.Dat"));
  EXPECT_EQ(store_.reads(), 1u);
}

// A save that fails leaves the file as it was, and the changes it was to write are not served
// from memory as if they had been saved.
TEST_F(PhraseStoreFile, FailedSaveDropsTheChangesAndTheNextUseReadsTheDisk) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"});
  ASSERT_EQ(store_.Current().Count(), 2);
  store_.Append(Cp("НОВЫЙ^"));
  // A file where the temporary file should go: nothing can be created in the folder.
  std::filesystem::rename(folder_ / "Base", folder_ / "Moved");
  folder_.WriteBytes("Base", "");
  EXPECT_FILE_ERROR(store_.SaveChanges(), kCannotCreate, store_.path());
  std::filesystem::remove(folder_ / "Base");
  std::filesystem::rename(folder_ / "Moved", folder_ / "Base");

  EXPECT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"}));
  EXPECT_EQ(store_.reads(), 2u);
}

// Changes with nothing held would save a store of nothing but them over the real one.
TEST_F(PhraseStoreFile, ChangesWithoutAHeldStoreAreRefused) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"});
  EXPECT_THROW(store_.Append(Cp("НОВЫЙ^")), std::logic_error);
  EXPECT_THROW(store_.SaveChanges(), std::logic_error);
  EXPECT_EQ(Read("Base/Words.Dat"), (Lines{"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"}));
}

// A record is one line of text: a line break inside it would store it split in two, a tab or an
// escape sequence would reach every later reader. The store refuses it whole, saying which.
TEST_F(PhraseStoreFile, RecordWithAControlByteIsRefusedAndNothingChanges) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"});
  store_.Current();
  for (const std::string& record :
       {Cp("НУ\r\n.^"), Cp("КАК\x1b[D.^"), Cp("АВТОР^\t-- Он;"), std::string("\0^", 2),
        std::string("A\x1f^"), std::string("DEL\x7f^"), std::string("A^b\x7f;")}) {
    try {
      store_.Append(record);
      ADD_FAILURE() << "taken: " << Utf(record);
    } catch (const RecordError& error) {
      EXPECT_EQ(record, error.record());
    }
  }
  store_.SaveChanges();
  EXPECT_EQ(Read("Base/Words.Dat"), (Lines{"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"}));
  EXPECT_EQ(store_.Current().Count(), 2);
}

TEST_F(PhraseStoreFile, RefusalNamesTheRecordWithItsControlBytesSpelledOut) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК"});
  store_.Current();
  try {
    store_.Append(Cp("_НУ И НУ.\r\n.^"));
    FAIL() << "taken";
  } catch (const RecordError& error) {
    EXPECT_STREQ(R"(Cannot store a record holding a control character: "_НУ И НУ.\x0D\x0A.^")",
                 error.what());
  }
  try {
    store_.Append(Cp("ЗАБОЙ\x7f^"));
    FAIL() << "taken";
  } catch (const RecordError& error) {
    EXPECT_STREQ(R"(Cannot store a record holding a control character: "ЗАБОЙ\x7F^")",
                 error.what());
  }
}

TEST_F(PhraseStoreFile, StoreReadsBothStorageForms) {
  folder_.WriteBytes("Base/Words.Dat", Cp("ЗАГОЛОВОК\r\nПРИВЕТ.^Здравствуй.;\r\n"));
  EXPECT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ПРИВЕТ.^Здравствуй.;"}));

  store_.Save(PhraseList({Cp("ЗАГОЛОВОК"), Cp("ПОКА.^До встречи.;")}));
  EXPECT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ПОКА.^До встречи.;"}));
  EXPECT_EQ(Read("Base/Words.Dat"), (Lines{"ЗАГОЛОВОК", "ПОКА.^До встречи.;"}));
}

TEST_F(PhraseStoreFile, StoreSeesAnotherWriterRightAfterItsOwnSave) {
  folder_.WriteBytes("Base/Words.Dat", "");
  store_.Save(PhraseList({Cp("ЗАГОЛОВОК"), Cp("ПЕРВЫЙ^Да;")}));
  ASSERT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ПЕРВЫЙ^Да;"}));

  PhraseList({Cp("ЗАГОЛОВОК"), Cp("ВТОРОЙ^Да;")}).Save(folder_ / "Base/Words.Dat");

  EXPECT_EQ(Utf8Entries(store_.Current()), (Lines{"ЗАГОЛОВОК", "ВТОРОЙ^Да;"}));
}

// A removal keeps the later lines' numbers until the file is read afresh; a number kept across
// that read (the dialogue chain's) is carried to the same line's place in the new file.
TEST_F(PhraseStoreFile, ANumberKeptAcrossAReadOfAnotherWritersFileNamesTheSameLine) {
  struct Case {
    int kept;
    int now;
  };
  // Line 0 and a number past the lines lose nothing or every place before them.
  for (const Case c : {Case{0, 0}, Case{3, 1}, Case{4, 2}, Case{9, 7}}) {
    Write("Base/Words.Dat", {"ЗАГОЛОВОК", "А^", "Б^", "В^Да;", "Г^"});
    PhraseStore store(folder_ / "Base/Words.Dat");
    store.Current();
    store.Remove(1);
    store.Remove(2);
    store.SaveChanges();
    ASSERT_EQ(Cp("В^Да;"), store.Line(3));
    ASSERT_EQ(Read("Base/Words.Dat"), (Lines{"ЗАГОЛОВОК", "В^Да;", "Г^"}));
    EXPECT_EQ(c.kept, store.RefreshKeeping(c.kept)) << "its own file: nothing moves";

    Write("Base/Words.Dat", {"ЗАГОЛОВОК", "В^Да;", "Г^", "Д^"});
    EXPECT_EQ(c.now, store.RefreshKeeping(c.kept)) << c.kept;
    EXPECT_EQ(c.now, store.RefreshKeeping(c.now)) << "read once, the numbers stay";
  }
}

TEST_F(PhraseStoreFile, MissingStoreThrowsEveryTimeAndServesNothingFromMemory) {
  Write("Base/Words.Dat", {"ЗАГОЛОВОК"});
  ASSERT_EQ(store_.Current().Count(), 1);
  std::filesystem::remove(folder_ / "Base/Words.Dat");

  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FILE_ERROR(store_.Current(), kCannotOpen, store_.path());
  }

  Write("Base/Words.Dat", {"НОВЫЙ"});
  EXPECT_EQ(Utf8Entries(store_.Current()), Lines{"НОВЫЙ"});
}

TEST_F(PhraseStoreFile, FolderInPlaceOfTheStoreThrowsCannotOpen) {
  std::filesystem::create_directories(folder_ / "Base/Words.Dat");
  EXPECT_FILE_ERROR(store_.Current(), kCannotOpen, store_.path());
}

TEST_F(PhraseStoreFile, FailedSaveThrowsCannotCreateAndKeepsTheFile) {
  PhraseStore nowhere(folder_ / "Nowhere/Words.Dat");
  EXPECT_FILE_ERROR(nowhere.Save(PhraseList({"A"})), kCannotCreate, nowhere.path());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Nowhere"));
}

}  // namespace
}  // namespace besedka::testing
