#include "history/DialogueLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/Cp1251.h"
#include "phrasebase/FileError.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

using testing::TempFolder;
using Lines = std::vector<std::string>;

class FixedClock : public Clock {
 public:
  std::string ShortDate() const override { return "05.03.2024"; }
  std::string LongTime() const override { return "14:07:09"; }
};

Lines Utf(const std::vector<std::string>& cp1251) {
  Lines lines;
  for (const auto& line : cp1251) lines.push_back(Cp1251ToUtf8(line));
  return lines;
}

// The record's lines up to and with the count, for a store of `learned` + 1 entries.
Lines RecordHead(int learned) {
  return {"",
          std::string(80, '-'),
          std::string(22, ' ') + std::string(30, '_'),
          "                      Дата - 05.03.2024   |   Время -14:07:09",
          std::string(22, ' ') + std::string(30, '~'),
          "//Загружено фраз выученных программой: " + std::to_string(learned)};
}

const std::string kClosingRule(53, '=');

class DialogueLogTest : public ::testing::Test {
 protected:
  DialogueLogTest() : folder_(temp_.path()), store_(folder_.Resolve(files::kWords)) {
    temp_.WritePlainLines("Base/Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;", "ПОКА.^"});
    temp_.WritePlainLines("Base/Log.Lorvan", {"Журнал"});
  }

  void AddTurn(std::string_view phrase, std::string_view reply) {
    transcript_.AppendUser(Utf8ToCp1251(phrase));
    transcript_.AppendCpu(Utf8ToCp1251(reply));
  }
  void Exit() { AppendLogRecord(folder_, store_, transcript_, clock_); }
  Lines ReadLog() const {
    PhraseList log;
    log.Load(folder_.Resolve(files::kLog));
    return Utf(log.entries());
  }

  TempFolder temp_;
  WorkFolder folder_;
  PhraseStore store_;
  Transcript transcript_;
  FixedClock clock_;
};

TEST_F(DialogueLogTest, RecordIsTheDatedHeaderTheTranscriptAndTheClosingRule) {
  AddTurn("Привет.", "Здравствуй.");
  Lines expected = RecordHead(7);
  expected.push_back("USER:     Привет.");
  expected.push_back("CPU:     Здравствуй.");
  expected.push_back(kClosingRule);
  EXPECT_EQ(expected, Utf(LogRecordLines(transcript_, clock_, 7)));
}

TEST_F(DialogueLogTest, ExitAppendsTheRecordAfterWhatTheLogHeldWithTheLearnedCount) {
  AddTurn("Привет.", "Здравствуй.");
  Exit();
  Lines expected = {"Журнал"};
  for (const auto& line : RecordHead(2)) expected.push_back(line);
  expected.push_back("USER:     Привет.");
  expected.push_back("CPU:     Здравствуй.");
  expected.push_back(kClosingRule);
  EXPECT_EQ(expected, ReadLog());
  EXPECT_TRUE(temp_.ReadBytes("Base/Log.Lorvan").starts_with("{\\rtf"));
}

TEST_F(DialogueLogTest, EmptyTranscriptPutsTheClosingRuleRightAfterTheCount) {
  Exit();
  Lines expected = {"Журнал"};
  for (const auto& line : RecordHead(2)) expected.push_back(line);
  expected.push_back(kClosingRule);
  EXPECT_EQ(expected, ReadLog());
}

TEST_F(DialogueLogTest, SecondExitFollowsTheFirstRecordAndCountsTheStoreAnew) {
  AddTurn("Привет.", "Здравствуй.");
  Exit();
  transcript_.Clear();
  AddTurn("Пока.", "До встречи.");
  temp_.WritePlainLines("Base/Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;", "ПОКА.^", "ДА.^"});
  Exit();
  Lines expected = {"Журнал"};
  for (const auto& line : RecordHead(2)) expected.push_back(line);
  expected.push_back("USER:     Привет.");
  expected.push_back("CPU:     Здравствуй.");
  expected.push_back(kClosingRule);
  for (const auto& line : RecordHead(3)) expected.push_back(line);
  expected.push_back("USER:     Пока.");
  expected.push_back("CPU:     До встречи.");
  expected.push_back(kClosingRule);
  EXPECT_EQ(expected, ReadLog());
}

TEST_F(DialogueLogTest, TranscriptLinesOfAPhraseWithLineBreaksAreLoggedOneByOne) {
  transcript_.AppendUser(Utf8ToCp1251("Привет\r\n."));
  const Lines record = Utf(LogRecordLines(transcript_, clock_, 0));
  EXPECT_EQ((Lines{"USER:     Привет", ".", kClosingRule}), Lines(record.end() - 3, record.end()));
}

struct CountCase {
  Lines store;
  int learned;
};

class DialogueLogCount : public DialogueLogTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DialogueLogCount, CountsTheStoreEntriesButItsHeader) {
  temp_.WritePlainLines("Base/Words.Dat", GetParam().store);
  Exit();
  EXPECT_EQ("//Загружено фраз выученных программой: " + std::to_string(GetParam().learned),
            ReadLog().at(6));
}

INSTANTIATE_TEST_SUITE_P(Stores, DialogueLogCount,
                         ::testing::Values(CountCase{{"Phrases", "А.^", "Б.^", "В.^"}, 3},
                                           CountCase{{"Phrases"}, 0},
                                           // Not "-1": an empty store has learned nothing.
                                           CountCase{{}, 0}));

TEST_F(DialogueLogTest, MissingLogIsReportedAndNotCreated) {
  std::filesystem::remove(temp_ / "Base/Log.Lorvan");
  AddTurn("Привет.", "Здравствуй.");
  try {
    Exit();
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ("Cannot open file " + (temp_.path() / "Base" / "Log.Lorvan").string(), error.what());
  }
  EXPECT_FALSE(std::filesystem::exists(temp_ / "Base/Log.Lorvan"));
}

TEST_F(DialogueLogTest, MissingStoreIsReportedAndLeavesTheLogAsItWas) {
  std::filesystem::remove(temp_ / "Base/Words.Dat");
  const std::string before = temp_.ReadBytes("Base/Log.Lorvan");
  try {
    Exit();
    FAIL() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ("Cannot open file " + (temp_.path() / "Base" / "Words.Dat").string(), error.what());
  }
  EXPECT_EQ(before, temp_.ReadBytes("Base/Log.Lorvan"));
}

// --- The system clock ---------------------------------------------------------------------

class SystemClockTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    setenv("LC_ALL", GetParam(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  std::optional<std::string> saved_;
};

TEST_P(SystemClockTest, PlainLocaleGivesDayMonthYearAndHoursMinutesSeconds) {
  SystemClock clock;
  EXPECT_TRUE(std::regex_match(clock.ShortDate(), std::regex(R"(\d\d\.\d\d\.\d{4})")))
      << clock.ShortDate();
  EXPECT_TRUE(std::regex_match(clock.LongTime(), std::regex(R"(\d\d:\d\d:\d\d)")))
      << clock.LongTime();
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemClockTest, ::testing::Values("C", "POSIX", "C.UTF-8"));

}  // namespace
}  // namespace besedka
