// Taking answers, records and entries out of the phrase files: by text, one at a time, and on a
// file, where a line that another writer changed since it was shown is left alone.
#include "phrasebase/Forgetting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "io/FileError.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/PhraseStore.h"
#include "support/BaseFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;

Lines Cp(const Lines& utf8) {
  Lines lines;
  for (const std::string& line : utf8) lines.push_back(Utf8ToCp1251(line));
  return lines;
}

Lines Utf(const Lines& cp1251) { return testing::Utf8Entries(cp1251); }

struct AnswerCase {
  const char* name;
  std::string line;
  std::size_t answer;
  std::string left;
  std::string removed;
};

class ForgetAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ForgetAnswerTest, TakesOutThatAnswerAloneAndKeepsTheRestOfTheLine) {
  const AnswerCase& c = GetParam();
  Lines entries = Cp({"Запас", "ДА^Да.;", c.line, "НЕТ^Нет.;"});
  const Removal removal = ForgetAnswer(entries, 2, c.answer);
  EXPECT_EQ(Utf(entries), (Lines{"Запас", "ДА^Да.;", c.left, "НЕТ^Нет.;"}));
  EXPECT_EQ(removal.kind, Removal::Kind::kAnswer);
  EXPECT_EQ(removal.line, 3u);
  EXPECT_EQ(Cp1251ToUtf8(removal.text), c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForgetAnswerTest,
    ::testing::Values(AnswerCase{"First", "_ПРИВЕТ.^Здравствуй.;Как дела?;", 0,
                                 "_ПРИВЕТ.^Как дела?;", "Здравствуй."},
                      AnswerCase{"Last", "_ПРИВЕТ.^Здравствуй.;Как дела?;", 1,
                                 "_ПРИВЕТ.^Здравствуй.;", "Как дела?"},
                      AnswerCase{"TheOnlyOne", "__ПОКА.^Пока.;", 0, "__ПОКА.^", "Пока."},
                      // The same text twice: only the one asked for goes.
                      AnswerCase{"OneOfTwoEqual", "ДА^Ага.;Ага.;", 1, "ДА^Ага.;", "Ага."},
                      AnswerCase{"TextAfterTheLastSemicolonStays", "ДА^Ага.;хвост", 0, "ДА^хвост",
                                 "Ага."}),
    [](const auto& info) { return info.param.name; });

TEST(ForgetTest, AnAnswerThatIsNotThereIsRefused) {
  Lines entries = Cp({"ДА^Да.;", "ДА^Да.;", "без знака"});
  EXPECT_THROW(ForgetAnswer(entries, 0, 0), std::out_of_range);  // the header
  EXPECT_THROW(ForgetAnswer(entries, 1, 1), std::out_of_range);
  EXPECT_THROW(ForgetAnswer(entries, 2, 0), std::out_of_range);
  EXPECT_THROW(ForgetAnswer(entries, 3, 0), std::out_of_range);
  EXPECT_EQ(Utf(entries), (Lines{"ДА^Да.;", "ДА^Да.;", "без знака"}));
}

TEST(ForgetTest, AnEntryGoesWholeAndTheLaterOnesMoveUp) {
  Lines store = Cp({"Запас", "ПРИВЕТ.^Здравствуй.;", "_КАК ДЕЛА?^", "строка без знака"});
  const Removal record = ForgetEntry(store, 1, Removal::Kind::kRecord);
  EXPECT_EQ(Utf(store), (Lines{"Запас", "_КАК ДЕЛА?^", "строка без знака"}));
  EXPECT_EQ(record.line, 2u);
  EXPECT_EQ(Cp1251ToUtf8(record.text), "ПРИВЕТ.^Здравствуй.;");
  EXPECT_EQ(Cp1251ToUtf8(record.key), "ПРИВЕТ.");
  // A line that is no record goes as well, with no key.
  EXPECT_EQ(ForgetEntry(store, 2, Removal::Kind::kRecord).key, "");
  EXPECT_THROW(ForgetEntry(store, 0, Removal::Kind::kRecord), std::out_of_range);
  EXPECT_THROW(ForgetEntry(store, 2, Removal::Kind::kRecord), std::out_of_range);

  Lines flat = Cp({"Понятно.", "Ясно."});
  EXPECT_EQ(Cp1251ToUtf8(ForgetEntry(flat, 0, Removal::Kind::kEntry).text), "Понятно.");
  EXPECT_EQ(Utf(flat), (Lines{"Ясно."}));
}

// Removals through the phrase store a window holds, with a writer of its own as the main window
// has, and from a flat file read afresh.
class ForgetInStoreTest : public testing::BaseFolderTest<> {
 protected:
  ForgetInStoreTest() { Write("Words.Dat", {"Запас", "ПРИВЕТ.^Здравствуй.;Как дела?;", "_ДА^"}); }
  std::filesystem::path Store() const { return temp_ / "Base/Words.Dat"; }
  std::string Shown(std::string_view utf8) const { return Utf8ToCp1251(utf8); }
  Lines Held() { return Utf(store_.Current().Entries()); }

  BackgroundSaves saves_;
  PhraseStore store_{temp_ / "Base/Words.Dat", &saves_};
};

TEST_F(ForgetInStoreTest, SavesTheChangeAndKeepsTheFileAsItWasBesideIt) {
  const std::string before = Bytes("Words.Dat");
  ::chmod(Store().c_str(), 0640);
  EXPECT_TRUE(ForgetAnswerInStore(store_, 1, Shown("ПРИВЕТ.^Здравствуй.;Как дела?;"), 0));
  EXPECT_EQ(Read("Words.Dat"), (Lines{"Запас", "ПРИВЕТ.^Как дела?;", "_ДА^"}));
  EXPECT_EQ(Held(), Read("Words.Dat"));
  EXPECT_EQ(Bytes("Words.Dat.bak"), before);
  struct stat info {};
  ASSERT_EQ(::stat(Store().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // The next removal's backup is the file as that one left it.
  const std::string after_first = Bytes("Words.Dat");
  EXPECT_TRUE(ForgetRecordInStore(store_, 2, Shown("_ДА^")));
  EXPECT_EQ(Read("Words.Dat"), (Lines{"Запас", "ПРИВЕТ.^Как дела?;"}));
  EXPECT_EQ(Held(), Read("Words.Dat"));
  EXPECT_EQ(Bytes("Words.Dat.bak"), after_first);
  EXPECT_EQ(store_.FirstWithKey(Shown("ДА")), -1);
  EXPECT_EQ(store_.FirstWithWholeKey(Shown("ПРИВЕТ.")), 1);
}

// A turn's save still to come is part of what the removal starts from and keeps: the line is
// found by the file's numbering though the turn's move left a place empty in the store.
TEST_F(ForgetInStoreTest, ATurnsSaveStillToComeIsNeitherLostNorUndone) {
  store_.Current();
  store_.Remove(1);
  store_.Append(Shown("ПРИВЕТ.^Здравствуй.;Как дела?;Ну;"));
  store_.SaveChanges();
  store_.StartSaving();
  const Lines turn_left{"Запас", "_ДА^", "ПРИВЕТ.^Здравствуй.;Как дела?;Ну;"};

  EXPECT_TRUE(ForgetRecordInStore(store_, 1, Shown("_ДА^")));
  EXPECT_EQ(testing::ReadEntriesUtf8(temp_ / "Base/Words.Dat.bak"), turn_left);
  EXPECT_EQ(Read("Words.Dat"), (Lines{"Запас", "ПРИВЕТ.^Здравствуй.;Как дела?;Ну;"}));
  saves_.WaitAll();
  EXPECT_EQ(Read("Words.Dat"), (Lines{"Запас", "ПРИВЕТ.^Здравствуй.;Как дела?;Ну;"}));
  EXPECT_EQ(Held(), Read("Words.Dat"));
  for (const auto& outcome : saves_.TakeOutcomes()) EXPECT_FALSE(outcome.failure);
}

TEST_F(ForgetInStoreTest, ALineChangedSinceItWasShownIsLeftAlone) {
  store_.Current();
  // Another copy gave the record an answer and moved it to the end.
  Write("Words.Dat", {"Запас", "_ДА^", "ПРИВЕТ.^Здравствуй.;Как дела?;Да;"});
  const std::string before = Bytes("Words.Dat");
  EXPECT_FALSE(ForgetAnswerInStore(store_, 1, Shown("ПРИВЕТ.^Здравствуй.;Как дела?;"), 0));
  EXPECT_FALSE(ForgetRecordInStore(store_, 2, Shown("ПРИВЕТ.^Здравствуй.;Как дела?;")));
  // The line is gone altogether.
  EXPECT_FALSE(ForgetRecordInStore(store_, 3, Shown("_ДА^")));
  EXPECT_EQ(Bytes("Words.Dat"), before);
  EXPECT_EQ(Held(), Read("Words.Dat")) << "the store shows the other copy's file";
  EXPECT_FALSE(std::filesystem::exists(temp_ / "Base/Words.Dat.bak"));
}

TEST_F(ForgetInStoreTest, AFileThatCannotBeReadOrWrittenIsNamed) {
  std::filesystem::remove(Store());
  try {
    ForgetRecordInStore(store_, 1, Shown("_ДА^"));
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open file " + Store().string() + ": no such file or directory");
  }

  Write("Words.Dat", {"Запас", "_ДА^"});
  // A folder where the backup goes: neither file is written, and the store reads the file again.
  std::filesystem::create_directory(temp_ / "Base/Words.Dat.bak");
  const std::string before = Bytes("Words.Dat");
  try {
    ForgetRecordInStore(store_, 1, Shown("_ДА^"));
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(error.kind(), FileError::Kind::kCannotCreate);
  }
  EXPECT_EQ(Bytes("Words.Dat"), before);
  EXPECT_EQ(Held(), (Lines{"Запас", "_ДА^"}));
}

TEST_F(ForgetInStoreTest, AFlatFilesEntryIsRemovedFromTheFileAsItIsNow) {
  Write("W2.Dat", {"Понятно.", "Ясно.", "Вот как."});
  const std::filesystem::path flat = temp_ / "Base/W2.Dat";
  // Another copy added a phrase since the list was shown: it stays.
  Write("W2.Dat", {"Понятно.", "Ясно.", "Вот как.", "Ну-ну."});
  const std::string before = Bytes("W2.Dat");
  EXPECT_TRUE(ForgetEntryInFile(flat, 1, Shown("Ясно.")));
  EXPECT_EQ(Read("W2.Dat"), (Lines{"Понятно.", "Вот как.", "Ну-ну."}));
  EXPECT_EQ(Bytes("W2.Dat.bak"), before);
  EXPECT_FALSE(ForgetEntryInFile(flat, 1, Shown("Ясно.")));
  EXPECT_FALSE(ForgetEntryInFile(flat, 7, Shown("Ясно.")));
  EXPECT_EQ(Read("W2.Dat"), (Lines{"Понятно.", "Вот как.", "Ну-ну."}));
}

}  // namespace
}  // namespace besedka
