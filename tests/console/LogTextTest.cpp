// `besedka base log`: the dialogue log, RTF on disk, printed as UTF-8 text record by record.
#include "ui/console/tool/LogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/DialogueLog.h"
#include "phrasebase/PhraseList.h"
#include "support/BaseFolder.h"
#include "support/FixedClock.h"
#include "support/RunBesedka.h"
#include "text/Cp1251.h"
#include "ui/console/tool/BaseTool.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

// The 80-dash rule opens a record when it directly follows an empty line. The cut cases build
// their input from it and Record() its expected output, so both have the same width.
const std::string kDash(80, '-');

// In each row the records joined back together give the entries again: cutting groups the lines
// and drops none, not even text that stands before the first rule.
struct RecordsCase {
  const char* name;
  Lines entries;
  std::vector<Lines> records;
};

class LogRecordsTest : public ::testing::TestWithParam<RecordsCase> {};

// In TwoRecords the pair of an empty line and the rule sits at entries 0 and 4, so the first
// record takes entries 0 to 3 and the second 4 to 6. The "=" line does not close a record; the
// next pair or the end of the log does.
TEST_P(LogRecordsTest, CutsTheLogWhereTheExitCommandStartsARecord) {
  EXPECT_EQ(GetParam().records, LogRecords(GetParam().entries));
}

INSTANTIATE_TEST_SUITE_P(
    Logs, LogRecordsTest,
    ::testing::Values(RecordsCase{"Empty", {}, {}},
                      RecordsCase{"TwoRecords",
                                  {"", kDash, "a", "=", "", kDash, "b"},
                                  {{"", kDash, "a", "="}, {"", kDash, "b"}}},
                      RecordsCase{"TextBeforeTheFirstRecord",
                                  {"Журнал", "", kDash, "a"},
                                  {{"Журнал"}, {"", kDash, "a"}}},
                      // An empty line or a rule alone inside a dialogue starts nothing.
                      RecordsCase{"LoneEmptyLineAndRule",
                                  {"", kDash, "", "x", kDash},
                                  {{"", kDash, "", "x", kDash}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The log is built with LogRecordLines and saved through PhraseList, while Record() spells out the
// expected text by hand, so a change in the record's layout or in the RTF round trip shows up as a
// difference.
class BaseLogTest : public testing::BaseFolderTest<> {
 protected:
  // A log of three records as the exit command writes them, in its RTF form.
  BaseLogTest() {
    PhraseList log;
    const testing::FixedClock clock;
    for (const char* phrase : {"Привет", "Как дела?", "Пока"}) {
      // A fresh transcript for each phrase keeps a record to one exchange; a shared one would
      // repeat the earlier phrases in the later records.
      Transcript transcript;
      transcript.AppendUser(Utf8ToCp1251(phrase));
      // The trailing control byte has no printable form. Record() expects U+FFFD in its place, so
      // the output stays readable text.
      transcript.AppendCpu(Utf8ToCp1251("Ответ\x01"));
      // The 2 is the count of learned phrases, which comes back in the record's "//Загружено фраз"
      // line.
      for (std::string& line : LogRecordLines(transcript, clock, 2)) {
        log.entries().push_back(std::move(line));
      }
    }
    std::filesystem::create_directories(temp_ / "Base");
    log.Save(temp_ / "Base/Log.Lorvan");
  }

  Result Run(std::vector<std::string> args) {
    // The views point into args, which is taken by value and so lives until RunBase has returned.
    std::vector<std::string_view> views(args.begin(), args.end());
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return RunBase(WorkFolder(temp_.path()), views, out, err);
    });
  }

  // The leading newline is the empty line that opens a record. Nothing is printed between records,
  // so the expected output for several is their plain concatenation.
  static std::string Record(const std::string& phrase) {
    return "\n" + kDash + "\n" + std::string(22, ' ') + std::string(30, '_') + "\n" +
           std::string(22, ' ') + "Дата - 05.03.2024   |   Время -14:07:09\n" +
           std::string(22, ' ') + std::string(30, '~') + "\n" +
           "//Загружено фраз выученных программой: 2\n" + "USER:     " + phrase + "\n" +
           "CPU:     Ответ\uFFFD\n" + std::string(53, '=') + "\n";
  }
};

TEST_F(BaseLogTest, PrintsEveryRecordAsText) {
  ASSERT_EQ(std::string::npos, Bytes("Log.Lorvan").find(Utf8ToCp1251("Привет")));  // it is RTF
  const Result result = Run({"log"});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(Record("Привет") + Record("Как дела?") + Record("Пока"), result.out);
  EXPECT_EQ("", result.err);
}

TEST_F(BaseLogTest, PrintsTheLastRecordsWithLast) {
  // Of three records, 2 gives the later two in log order, 9 is more than there are and gives the
  // whole log, and 0 is a valid count that prints nothing.
  EXPECT_EQ(Record("Как дела?") + Record("Пока"), Run({"log", "--last", "2"}).out);
  EXPECT_EQ(Record("Привет") + Record("Как дела?") + Record("Пока"),
            Run({"log", "--last", "9"}).out);
  EXPECT_EQ("", Run({"log", "--last", "0"}).out);
}

TEST_F(BaseLogTest, RefusesABadCountAndReportsAMissingLog) {
  // A missing value, a negative number and a number with a tail are refused alike. "-1" is read as
  // the value of --last, not as an unknown option, since the message is about the count.
  for (const Lines& args :
       {Lines{"log", "--last"}, Lines{"log", "--last", "-1"}, Lines{"log", "--last", "2x"}}) {
    const Result result = Run(args);
    EXPECT_EQ(2, result.status);
    EXPECT_EQ(
        "besedka base log: --last needs a whole number of records\n"
        "Usage: besedka base log [--last N]\n",
        result.err);
  }
  EXPECT_EQ(2, Run({"log", "--first"}).status);
  // The fixture has already written a log, so it has to go first. A file that cannot be opened
  // gives status 1, apart from the 2 of a badly written command line.
  std::filesystem::remove(temp_ / "Base/Log.Lorvan");
  const Result missing = Run({"log"});
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "Base/Log.Lorvan").string() +
                ": no such file or directory\n",
            missing.err);
}

// A newcomer's log is empty (no bytes at all, or the form an empty list is saved in): the command
// says so in one line on standard error and leaves standard output empty, as the log is.
TEST_F(BaseLogTest, SaysThatAnEmptyLogIsEmpty) {
  for (const bool saved_form : {false, true}) {
    if (saved_form) {
      PhraseList().Save(temp_ / "Base/Log.Lorvan");
    } else {
      temp_.WriteBytes("Base/Log.Lorvan", "");
    }
    // With --last 3 the notice is the same as without it, and the status stays 0: an empty log is
    // not a failure.
    for (const Lines& args : {Lines{"log"}, Lines{"log", "--last", "3"}}) {
      const Result result = Run(args);
      EXPECT_EQ(0, result.status) << saved_form;
      EXPECT_EQ("", result.out) << saved_form;
      EXPECT_EQ("The dialogue log Base/Log.Lorvan is empty.\n", result.err) << saved_form;
    }
  }
}

}  // namespace
}  // namespace besedka
