// The real program, run as a user runs it: `besedka --console` in a working folder, its standard
// input from a file, its output and exit status read back.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "support/RunBesedka.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

class BinaryTest : public testing::BaseFolderTest<> {
 protected:
  BinaryTest() {
    testing::WriteSmallBase(temp_);
    Write("Log.Lorvan", {"Журнал"});
  }

  // Runs the program in the working folder. `feeder`, when given, is a shell command whose
  // output is the program's input; otherwise the input is `input`. `environment` is a list of
  // NAME=value words, over defaults that give no idle ticks and draws of 0.
  Result Run(const std::string& arguments, const std::string& input,
             const std::string& environment = "", const std::string& feeder = "") {
    temp_.WriteBytes("in.txt", input);
    return testing::RunBesedka(temp_, arguments,
                               "BESEDKA_TICK_MS=3600000 BESEDKA_RANDOM_SCRIPT=0 " + environment,
                               "in.txt", feeder);
  }
};

const std::string kLoaded = "Загрузка окончена\nЗагружено фраз выученных программой: 0\n";

TEST_F(BinaryTest, FiveTurnsOfADialogueLeaveTheLearnedChainAndTheStoredPhrases) {
  // The opening turn only makes "Как дела?" the previous reply; the new dialogue empties the
  // view. Then per turn: the gate and the stock reply's row or the answer's number.
  const Result result =
      Run("--console", "начнём\n/new\nхорошо\nа ты как?\nотлично\nхорошо. а у тебя?\nну и ладно\n",
          "BESEDKA_RANDOM_SCRIPT=1,1,3,0,1,2,5,1,0,0,1,0");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Как дела?\nПонятно.\nХорошо.\nКак дела?\nОтлично.\nПонятно.\n", result.out);
  EXPECT_EQ(kLoaded + "— Новый диалог —\n", result.err);
  EXPECT_EQ((Lines{"Phrases", "_А ТЫ КАК?^", "ХОРОШО.^Отлично.;", "___НУ И ЛАДНО.^",
                   "__ОТЛИЧНО.^Ну и ладно.;"}),
            Read("Words.Dat"));
  EXPECT_EQ((Lines{"Не знаю.", "А ты?", "Хорошо."}), Read("W1.Dat"));
  EXPECT_EQ((Lines{"Понятно.", "Как дела?", "А ты как?", "Отлично.", "Ну и ладно."}),
            Read("W2.Dat"));
  EXPECT_EQ(Lines{"Журнал"}, Read("Log.Lorvan"));
}

struct EndingCase {
  const char* name;
  const char* input;
  const char* out;
  Lines logged;  // the record's transcript; empty when no record is to be written
};

class BinaryEnding : public BinaryTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(BinaryEnding, WritesTheLogRecordOnlyWhenLeavingThroughTheExitCommand) {
  const auto& c = GetParam();
  const std::string log_before = temp_.ReadBytes("Base/Log.Lorvan");
  const Result result = Run("--console", c.input);
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(c.out, result.out);
  if (c.logged.empty()) {
    EXPECT_EQ(log_before, temp_.ReadBytes("Base/Log.Lorvan"));
    return;
  }
  const Lines log = Read("Log.Lorvan");
  ASSERT_EQ(8 + c.logged.size(), log.size());
  EXPECT_EQ("Журнал", log[0]);
  EXPECT_TRUE(std::regex_match(
      log[4], std::regex(R"( {22}Дата - \d\d\.\d\d\.\d{4}   \|   Время -\d\d:\d\d:\d\d)")))
      << log[4];
  // The first turn of a run learns nothing: there is no previous reply yet.
  EXPECT_EQ("//Загружено фраз выученных программой: 0", log[6]);
  EXPECT_EQ(c.logged, Lines(log.begin() + 7, log.end() - 1));
  EXPECT_EQ(std::string(53, '='), log.back());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BinaryEnding,
    ::testing::Values(EndingCase{"ExitCommand",
                                 "ну\n/exit\nещё\n",
                                 "Понятно.\n",
                                 {"USER:     Ну.", "CPU:     Понятно."}},
                      EndingCase{"EndOfInput", "ну\nещё\n", "Понятно.\nПонятно.\n", {}},
                      // The chat closes after the farewell's reply; the next line is never read.
                      EndingCase{"Farewell",
                                 "пока\nещё\n",
                                 "Понятно.\n",
                                 {"USER:     Пока.", "CPU:     Понятно."}}),
    [](const auto& info) { return info.param.name; });

TEST_F(BinaryTest, SilenceBringsAnIdleRemarkThatIsNotLogged) {
  // Input stays open until the remark has come (a minute and more of ticks at 1 ms each).
  const Result result = Run("--console", "", "BESEDKA_TICK_MS=1",
                            "for i in $(seq 1200); do grep -q . out.txt 2>/dev/null && break; "
                            "sleep 0.05; done; echo /exit");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Помолчим?\n", result.out.substr(0, result.out.find('\n') + 1));
  const Lines log = Read("Log.Lorvan");
  EXPECT_EQ(std::string(53, '='), log.at(7));
}

struct OptionCase {
  const char* name;
  const char* arguments;
  const char* environment;
  int status;
  const char* out;  // the start of standard output
  const char* err;
};

class BinaryOption : public BinaryTest, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(BinaryOption, PrintsAndExitsWithItsStatus) {
  const auto& c = GetParam();
  const Result result = Run(c.arguments, "", c.environment);
  EXPECT_EQ(c.status, result.status);
  EXPECT_EQ(c.out, result.out.substr(0, std::string(c.out).size()));
  EXPECT_EQ(c.err, result.err);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, BinaryOption,
    ::testing::Values(
        OptionCase{"Help", "--help", "", 0,
                   "Usage: besedka [--workdir DIR] [--console | --help | --version]\n", ""},
        OptionCase{"HelpWinsOverConsole", "--console --help", "", 0, "Usage: besedka", ""},
        OptionCase{"Version", "--version", "", 0, "besedka 1.9.5.2.5\n", ""},
        OptionCase{"Unknown", "--bogus", "", 2, "",
                   "besedka: unknown option '--bogus'\n"
                   "Usage: besedka [--workdir DIR] [--console | --help | --version]\n"},
        OptionCase{"BadTick", "--console", "BESEDKA_TICK_MS=soon", 2, "",
                   "besedka: BESEDKA_TICK_MS must be a whole number of milliseconds from 1 to "
                   "86400000\n"},
        OptionCase{"BadScript", "--console", "BESEDKA_RANDOM_SCRIPT=1,x", 2, "",
                   "besedka: BESEDKA_RANDOM_SCRIPT must be a comma-separated list of whole "
                   "numbers\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BinaryTest, HelpNamesTheTestingAids) {
  const Result result = Run("--help", "");
  EXPECT_NE(std::string::npos, result.out.find("BESEDKA_TICK_MS"));
  EXPECT_NE(std::string::npos, result.out.find("BESEDKA_RANDOM_SCRIPT"));
  EXPECT_NE(std::string::npos, result.out.find("for tests only"));
}

}  // namespace
}  // namespace besedka
