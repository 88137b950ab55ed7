/*
 * Checks the record an exit adds to the log, and the clock that dates it. The fixture writes a
 * small phrase store and a log into a temporary folder, fills a transcript and calls
 * AppendLogRecord; the log is then read back and compared with lines rebuilt by Record and LogOf.
 * Two tests go without the files and look at the lines from LogRecordLines directly. The clock
 * tests at the end change LC_ALL and TZ, which belong to the whole process, and put both back.
 */
#include "history/DialogueLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "history/Clock.h"
#include "io/FileError.h"
#include "io/WallClock.h"
#include "phrasebase/PhraseFiles.h"
#include "support/BaseFolder.h"
#include "support/ExpectFileError.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using testing::FixedClock;
using testing::ReadEntriesUtf8;
using testing::TempFolder;
using testing::Utf8Entries;
using Lines = std::vector<std::string>;

// The record's lines up to and with the count, for a store of `learned` + 1 entries.
Lines RecordHead(int learned) {
  // Six lines. The date and time are fixed text, so they must agree with what FixedClock returns.
  return {"",
          std::string(80, '-'),
          std::string(22, ' ') + std::string(30, '_'),
          "                      Дата - 05.03.2024   |   Время -14:07:09",
          std::string(22, ' ') + std::string(30, '~'),
          "//Загружено фраз выученных программой: " + std::to_string(learned)};
}

const std::string kClosingRule(53, '=');

// A whole record: its head, the transcript's lines and the closing rule.
Lines Record(int learned, const Lines& transcript) {
  Lines lines = RecordHead(learned);
  lines.insert(lines.end(), transcript.begin(), transcript.end());
  lines.push_back(kClosingRule);
  return lines;
}

// The log after exits: the one line it held, then the records in order.
Lines LogOf(std::initializer_list<Lines> records) {
  // The same single line the fixture writes into Base/Log.Lorvan; change both together.
  Lines lines = {"Журнал"};
  for (const Lines& record : records) lines.insert(lines.end(), record.begin(), record.end());
  return lines;
}

class DialogueLogTest : public ::testing::Test {
 protected:
  // The store holds a header and two records, so an exit on the untouched fixture logs a count of
  // 2.
  DialogueLogTest() : folder_(temp_.path()), store_(folder_.Resolve(files::kWords)) {
    temp_.WritePlainLines("Base/Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;", "ПОКА.^"});
    temp_.WritePlainLines("Base/Log.Lorvan", {"Журнал"});
  }

  // The literals here are UTF-8 while the transcript is given code page 1251, hence the conversion
  // on the way in.
  void AddTurn(std::string_view phrase, std::string_view reply) {
    transcript_.AppendUser(Utf8ToCp1251(phrase));
    transcript_.AppendCpu(Utf8ToCp1251(reply));
  }
  // Exit leaves the transcript to the test: the one that exits twice clears it in between.
  void Exit() { AppendLogRecord(folder_, store_, transcript_, clock_); }
  Lines ReadLog() const { return ReadEntriesUtf8(folder_.Resolve(files::kLog)); }

  // The order matters: folder_ is built from the path of temp_, and store_ from a path folder_
  // resolves.
  TempFolder temp_;
  WorkFolder folder_;
  PhraseStore store_;
  Transcript transcript_;
  FixedClock clock_;
};

TEST_F(DialogueLogTest, RecordIsTheDatedHeaderTheTranscriptAndTheClosingRule) {
  AddTurn("Привет.", "Здравствуй.");
  // The 7 has nothing to do with the two records in the store: the count printed is the argument.
  EXPECT_EQ(Record(7, {"USER:     Привет.", "CPU:     Здравствуй."}),
            Utf8Entries(LogRecordLines(transcript_, clock_, 7)));
}

TEST_F(DialogueLogTest, ExitAppendsTheRecordAfterWhatTheLogHeldWithTheLearnedCount) {
  AddTurn("Привет.", "Здравствуй.");
  Exit();
  EXPECT_EQ(LogOf({Record(2, {"USER:     Привет.", "CPU:     Здравствуй."})}), ReadLog());
  // The fixture wrote the log as plain lines, so the exit is expected to save the whole file as
  // RTF, its old line included.
  EXPECT_TRUE(temp_.ReadBytes("Base/Log.Lorvan").starts_with("{\\rtf"));
}

TEST_F(DialogueLogTest, EmptyTranscriptPutsTheClosingRuleRightAfterTheCount) {
  Exit();
  EXPECT_EQ(LogOf({Record(2, {})}), ReadLog());
}

TEST_F(DialogueLogTest, SecondExitFollowsTheFirstRecordAndCountsTheStoreAnew) {
  AddTurn("Привет.", "Здравствуй.");
  Exit();
  transcript_.Clear();
  AddTurn("Пока.", "До встречи.");
  // The file gains a third record behind the back of the same store_ object. The second record
  // must say 3, so a count remembered from the first exit would fail.
  temp_.WritePlainLines("Base/Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;", "ПОКА.^", "ДА.^"});
  Exit();
  EXPECT_EQ(LogOf({Record(2, {"USER:     Привет.", "CPU:     Здравствуй."}),
                   Record(3, {"USER:     Пока.", "CPU:     До встречи."})}),
            ReadLog());
}

TEST_F(DialogueLogTest, TranscriptLinesOfAPhraseWithLineBreaksAreLoggedOneByOne) {
  transcript_.AppendUser(Utf8ToCp1251("Привет\r\n."));
  const Lines record = Utf8Entries(LogRecordLines(transcript_, clock_, 0));
  // The CR LF inside the phrase splits its line in two, and the period stands alone before the
  // closing rule.
  EXPECT_EQ((Lines{"USER:     Привет", ".", kClosingRule}), Lines(record.end() - 3, record.end()));
}

struct CountCase {
  Lines store;
  int learned;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.store.size() << " lines, " << c.learned << " learned";
}

// DialogueLogTest already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DialogueLogCount : public DialogueLogTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DialogueLogCount, CountsTheStoreEntriesButItsHeader) {
  temp_.WritePlainLines("Base/Words.Dat", GetParam().store);
  Exit();
  // Index 6 is the count: the old log line is at 0 and the six lines of the head take 1 to 6.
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
  EXPECT_FILE_ERROR(Exit(), kCannotOpen, temp_.path() / "Base" / "Log.Lorvan");
  EXPECT_FALSE(std::filesystem::exists(temp_ / "Base/Log.Lorvan"));
}

// The store has to fail before the log is touched, or a failed exit would leave a record without
// its count.
TEST_F(DialogueLogTest, MissingStoreIsReportedAndLeavesTheLogAsItWas) {
  std::filesystem::remove(temp_ / "Base/Words.Dat");
  const std::string before = temp_.ReadBytes("Base/Log.Lorvan");
  EXPECT_FILE_ERROR(Exit(), kCannotOpen, temp_.path() / "Base" / "Words.Dat");
  EXPECT_EQ(before, temp_.ReadBytes("Base/Log.Lorvan"));
}

// --- The system clock ---------------------------------------------------------------------

class SystemClockTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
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
  // Empty when LC_ALL was not set at all, in which case TearDown removes it instead of setting it
  // to "".
  std::optional<std::string> saved_;
};

TEST_P(SystemClockTest, PlainLocaleGivesDayMonthYearAndHoursMinutesSeconds) {
  SystemClock clock;
  // regex_match must match the whole string. The C locale's own date form, such as 05/17/03, would
  // fail here.
  EXPECT_TRUE(std::regex_match(clock.ShortDate(), std::regex(R"(\d\d\.\d\d\.\d{4})")))
      << clock.ShortDate();
  EXPECT_TRUE(std::regex_match(clock.LongTime(), std::regex(R"(\d\d:\d\d:\d\d)")))
      << clock.LongTime();
}

TEST_P(SystemClockTest, FormatsTheTimeOfTheWallClockItIsGiven) {
  struct At : WallClock {
    // The 999 extra nanoseconds must not show in the formatted second.
    std::int64_t NowNanos() const override { return 1'053'180'309LL * 1'000'000'000 + 999; }
  } at;  // 17 May 2003, 14:05:09 UTC
  const std::optional<std::string> zone =
      std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
  setenv("TZ", "UTC", 1);
  // Makes the C library read TZ again; the same is done after the old value is back.
  tzset();
  const SystemClock clock(at);
  // Both strings are taken while TZ is still UTC, and compared only after the zone is restored.
  const std::string date = clock.ShortDate();
  const std::string time = clock.LongTime();
  if (zone) {
    setenv("TZ", zone->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ("17.05.2003", date);
  EXPECT_EQ("14:05:09", time);
}

INSTANTIATE_TEST_SUITE_P(Locales, SystemClockTest, ::testing::Values("C", "POSIX", "C.UTF-8"));

}  // namespace
}  // namespace besedka
