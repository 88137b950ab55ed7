// `besedka train` in a working folder of its own: the summary, the lock, errors that leave the
// files as they were, and the phrase a line sends.
#include "ui/console/tool/Train.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "support/FailingRandom.h"
#include "support/RunBesedka.h"
#include "text/Cp1251.h"
#include "ui/console/DrawScript.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

// Every Base file starts with a single line. For Words.Dat that line is the store's header, so the
// store begins with no records and the count of learned phrases in the summary is what the run
// itself added.
class TrainTest : public testing::BaseFolderTest<> {
 protected:
  TrainTest() {
    Write("Words.Dat", {"Запас"});
    Write("W1.Dat", {"Не знаю."});
    Write("W2.Dat", {"Понятно."});
    Write("Povtor.Dat", {"Ты повторяешься."});
    Write("X.Dat", {"Не груби."});
    Write("BigString.Dat", {"Слишком длинно."});
  }

  // Overwrites lines.txt on each call but leaves the Base folder as the last run left it, so a
  // second call in one test goes on from what the first one learned.
  Result Train(const std::string& text, bool progress = false, int save_every = 0) {
    temp_.WriteBytes("lines.txt", text);
    return TrainFile(temp_ / "lines.txt", progress, save_every);
  }
  // Takes the path as it is, so a test can name a missing file or a folder.
  Result TrainFile(const std::filesystem::path& file, bool progress = false, int save_every = 0) {
    // A new script for each run gives two runs in one test the same draws, which a comparison of
    // their files depends on.
    DrawScript zeros({});
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      // The namespace must be spelled out: inside the fixture the plain name finds the member
      // Train, which hides the free function.
      return besedka::Train(
          WorkFolder(temp_.path()),
          TrainOptions{.file = file, .save_every = save_every, .progress = progress}, zeros, out,
          err);
    });
  }
};

// The error comes from a draw in the middle of a turn, not from reading or writing. The run must
// still turn it into status 1 and a message with the file and the line it had reached.
TEST_F(TrainTest, AFailureOfTheCoreThatIsNoFileErrorIsReportedAndWritesNothing) {
  const std::string before = temp_.ReadBytes("Base/Words.Dat");
  temp_.WriteBytes("lines.txt", "ну\nпока\n");
  testing::FailingRandom random(1);
  const Result result = testing::Captured([&](std::ostream& out, std::ostream& err) {
    return besedka::Train(WorkFolder(temp_.path()), TrainOptions{.file = temp_ / "lines.txt"},
                          random, out, err);
  });
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("besedka: " + (temp_ / "lines.txt").string() +
                " line 1: the random source failed\nbesedka: nothing was written.\n",
            result.err);
  EXPECT_EQ(before, temp_.ReadBytes("Base/Words.Dat"));
}

TEST_F(TrainTest, LearnsAsTheChatWouldAndSumsUpTheRun) {
  const Result result = Train("привет\nкак дела?\nпривет;\n\nхорошо");
  EXPECT_EQ(0, result.status) << result.err;
  // The first turn of a run learns nothing; the refused line is no turn; the empty line begins
  // a new dialogue, whose first record has no depth prefix.
  EXPECT_EQ((Lines{"Запас", "_КАК ДЕЛА?^", "ХОРОШО.^"}), Read("Words.Dat"));
  // W2.Dat gains the same two phrases in their shown form, with a capital and a full stop where no
  // end mark was typed. The opening "привет" is missing here too, since the first turn teaches
  // nothing.
  EXPECT_EQ((Lines{"Понятно.", "Как дела?", "Хорошо."}), Read("W2.Dat"));
  const std::string expected =
      "Trained on " + (temp_ / "lines.txt").string() +
      ": 5 lines, 3 turns, 2 dialogues.\n"
      "The longest dialogue: 3 lines, from line 1.\n"
      "1 line was refused for \"^\", \"_\" or \";\" (the first is line 3).\n"
      "Replies: 0 from the phrase store (0 by key, 0 down a chain), 3 stock, 0 to a "
      "repetition, 0 to rudeness, 0 to a long phrase, 0 on a human topic.\n"
      "Base/Words.Dat now holds 2 learned phrases.\n";
  // This has to be an ASSERT: once the prefix matches, the output is at least as long as expected,
  // so the substr below cannot throw for a start beyond the end.
  ASSERT_EQ(expected, result.out.substr(0, expected.size()));
  // The time and the speed differ from run to run, so only the form of the last line is checked.
  EXPECT_TRUE(std::regex_match(result.out.substr(expected.size()),
                               std::regex(R"(3 turns in \d+\.\d\d s: \d+ turns per second\.\n)")))
      << result.out;
  EXPECT_EQ("", result.err);
}

// A line of white space is an empty line: it starts a new dialogue and is no turn. A line of
// control characters with spaces between them sends nothing, is counted as such and leaves the
// dialogue going on.
TEST_F(TrainTest, ALineOfWhiteSpaceStartsANewDialogueAsAnEmptyLineDoes) {
  const Result result = Train("привет\n   \n\t\nкак дела?\n\x07 \x07\nхорошо\n");
  EXPECT_EQ(0, result.status) << result.err;
  // "КАК ДЕЛА?" opens its dialogue and has no prefix. "ХОРОШО." has one "_", so the line between
  // them neither reset the depth nor added to it.
  EXPECT_EQ((Lines{"Запас", "КАК ДЕЛА?^", "_ХОРОШО.^"}), Read("Words.Dat"));
  const std::string expected =
      "Trained on " + (temp_ / "lines.txt").string() +
      ": 6 lines, 3 turns, 2 dialogues.\n"
      "The longest dialogue: 3 lines, from line 4.\n"
      "1 line held nothing but control characters and spaces and sent nothing.\n"
      "Replies: 0 from the phrase store (0 by key, 0 down a chain), 3 stock, 0 to a "
      "repetition, 0 to rudeness, 0 to a long phrase, 0 on a human topic.\n"
      "Base/Words.Dat now holds 2 learned phrases.\n";
  EXPECT_EQ(expected, result.out.substr(0, expected.size()));
  EXPECT_EQ("", result.err);
}

TEST_F(TrainTest, AFarewellEndsNothingAndWritesNoLog) {
  const Result result = Train("ну\nпока\nхорошо\n");
  EXPECT_EQ(0, result.status) << result.err;
  // The depth goes on through the farewell: "ну" teaches nothing, "ПОКА." gets one "_" and
  // "ХОРОШО." after it gets two.
  EXPECT_EQ((Lines{"Запас", "_ПОКА.^", "__ХОРОШО.^"}), Read("Words.Dat"));
  EXPECT_FALSE(std::filesystem::exists(temp_ / "Base/Log.Lorvan"));
}

TEST_F(TrainTest, FilesThatDidNotChangeAreNotRewritten) {
  const std::string w1 = Bytes("W1.Dat");
  const std::string words = Bytes("Words.Dat");
  // One turn: the first of a run, which learns nothing.
  EXPECT_EQ(0, Train("ну\n").status);
  EXPECT_EQ(w1, Bytes("W1.Dat"));
  EXPECT_EQ(words, Bytes("Words.Dat"));
}

// With a save every 2 turns, the 6 turns are split after the second, inside the first dialogue,
// and after the fourth, the opening of the second dialogue. The depth and the previous phrase must
// therefore outlive a save.
TEST_F(TrainTest, SavingEveryFewTurnsLeavesTheSameFiles) {
  const std::string corpus = "ну\nкак дела?\nхорошо\n\nотлично\nа ты?\nну и ладно\n";
  ASSERT_EQ(0, Train(corpus).status);
  const std::string once = Bytes("Words.Dat") + Bytes("W1.Dat") + Bytes("W2.Dat");
  // Puts back the three files that are compared; otherwise the second run would start from what
  // the first had learned.
  Write("Words.Dat", {"Запас"});
  Write("W1.Dat", {"Не знаю."});
  Write("W2.Dat", {"Понятно."});
  ASSERT_EQ(0, Train(corpus, false, 2).status);
  EXPECT_EQ(once, Bytes("Words.Dat") + Bytes("W1.Dat") + Bytes("W2.Dat"));
}

TEST_F(TrainTest, StopsAtOnceWhileAnotherRunHoldsTheLock) {
  // A flock lock belongs to the open file description, so a second open of the file conflicts even
  // within one process. That lets the test play the other run itself. O_CREAT is needed because no
  // run has made the lock file yet.
  const int fd = ::open((temp_ / "Base/.besedka.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // LOCK_NB makes the test fail instead of hang if the lock cannot be had. Closing the descriptor
  // after the run releases it.
  ASSERT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
  const std::string before = Bytes("Words.Dat") + Bytes("W2.Dat");
  const Result result = Train("ну\nкак дела?\n");
  ::close(fd);
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("", result.out);
  EXPECT_EQ(
      "besedka: Base/.besedka.lock is held by another run that writes this Base folder; "
      "nothing was done.\n",
      result.err);
  EXPECT_EQ(before, Bytes("Words.Dat") + Bytes("W2.Dat"));
}

TEST_F(TrainTest, AFileThatCannotBeReadIsNamedAndNothingIsWritten) {
  const std::string before = Bytes("Words.Dat") + Bytes("W2.Dat");
  const Result missing_lines = TrainFile(temp_ / "none.txt");
  EXPECT_EQ(1, missing_lines.status);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "none.txt").string() +
                ": no such file or directory\n",
            missing_lines.err);
  // A folder reads as nothing and would pass for an empty file.
  const Result folder = TrainFile(temp_ / "Base");
  EXPECT_EQ(1, folder.status);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "Base").string() + ": is a directory\n",
            folder.err);

  // The lines file is good this time, so the error can only come from loading the Base folder.
  std::filesystem::remove(temp_ / "Base/X.Dat");
  const Result missing_base = Train("ну\nкак дела?\n");
  EXPECT_EQ(1, missing_base.status);
  EXPECT_EQ("", missing_base.out);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "Base/X.Dat").string() +
                ": no such file or directory\n",
            missing_base.err);
  // One check covers all three failed runs, since the copy was taken before the first.
  EXPECT_EQ(before, Bytes("Words.Dat") + Bytes("W2.Dat"));
}

TEST_F(TrainTest, AFolderInAFallbackFilesPlaceIsNamedAndNothingIsWritten) {
  const std::string before = Bytes("Words.Dat");
  // The file must go first, as a folder cannot be created under a name already in use.
  std::filesystem::remove(temp_ / "Base/W2.Dat");
  std::filesystem::create_directory(temp_ / "Base/W2.Dat");
  Write("W1.Dat", {"Понятно."});
  const Result result = Train("ну\nкак дела\nхорошо\n");
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "Base/W2.Dat").string() + ": is a directory\n",
            result.err);
  // W2.Dat is a folder by now, so the phrase store is what is compared. A run that went through
  // would have added "как дела" and "хорошо" to it.
  EXPECT_EQ(before, Bytes("Words.Dat"));
}

TEST_F(TrainTest, DrawsTheProgressBarOnTheErrorStream) {
  const Result result = Train("ну\nкак дела?\n", true);
  EXPECT_EQ(0, result.status);
  // regex_match must take in the whole stream, so a run this short draws the bar once, already
  // full, and ends it with a line break.
  EXPECT_TRUE(std::regex_match(result.err, std::regex(R"(\r\[#{30}\] 100%  \d+ turns/s \n)")))
      << result.err;
}

// The command line of `besedka train`, read on the streams it is given.
class TrainCommandTest : public TrainTest {
 protected:
  // The views point into args, which outlives the call. The last argument is the folder a relative
  // FILE is resolved against.
  Result RunTrainLine(const Lines& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return RunTrain(WorkFolder(temp_.path()), views, out, err, temp_.path());
    });
  }
};

TEST_F(TrainCommandTest, TheOptionsReachTheRunAndAFileIsTakenFromTheCaller) {
  temp_.WriteBytes("lines.txt", "ну\nкак дела?\nхорошо\n");
  // A limit of 1 makes each line a dialogue of its own, so 3 dialogues in the summary show that
  // the option arrived.
  const Result result = RunTrainLine({"--dialogue-lines", "1", "--encoding", "utf-8", "lines.txt"});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(result.out.starts_with("Trained on " + (temp_ / "lines.txt").string() +
                                     ": 3 lines, 3 turns, 3 dialogues.\n"))
      << result.out;
  EXPECT_EQ("", result.err);
}

// Compared word for word, both at the head of the help and after each usage error, so a new option
// has to be added here too.
constexpr std::string_view kTrainUsage =
    "Usage: besedka train [--dialogue] [--format plain|telegram|whatsapp|srt] [--gap MINUTES]\n"
    "       [--gap-seconds N] [--save-every N] [--dialogue-lines N]\n"
    "       [--encoding utf-8|cp1251] FILE\n";

TEST_F(TrainCommandTest, TheHelpGoesToTheOutputStream) {
  const Result result = RunTrainLine({"--help"});
  EXPECT_EQ(0, result.status);
  EXPECT_TRUE(result.out.starts_with(kTrainUsage)) << result.out;
  EXPECT_NE(std::string::npos, result.out.find("  --save-every N "));
  EXPECT_EQ("", result.err);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
// The error is the text between "besedka train: " and the line break.
struct TrainUsageCase {
  const char* name;
  Lines args;
  std::string error;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class TrainUsage : public TrainCommandTest, public ::testing::WithParamInterface<TrainUsageCase> {};

// Status 2 marks a bad command line, 1 a run that failed. The files named in the cases are never
// created, so the arguments must be refused before any file is opened.
TEST_P(TrainUsage, IsRefusedWithStatusTwoAndWritesNothing) {
  const std::string before = Bytes("Words.Dat");
  const Result result = RunTrainLine(GetParam().args);
  EXPECT_EQ(2, result.status);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("besedka train: " + GetParam().error + "\n" + std::string(kTrainUsage), result.err);
  EXPECT_EQ(before, Bytes("Words.Dat"));
}

// Turn and line counts start from 1, so 0 is refused there, while the gaps accept 0 and need -5 to
// fail. "2x" and "5s" show that a number followed by other characters is refused, not read as far
// as it goes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, TrainUsage,
    ::testing::Values(
        TrainUsageCase{"NoFile", {"--save-every", "2"}, "FILE is missing"},
        TrainUsageCase{"TwoFiles", {"a.txt", "b.txt"}, "one FILE only, not also 'b.txt'"},
        TrainUsageCase{"UnknownOption", {"--fast", "a.txt"}, "unknown option '--fast'"},
        TrainUsageCase{"SaveEveryZero",
                       {"--save-every", "0", "a.txt"},
                       "--save-every needs a whole number of turns from 1"},
        TrainUsageCase{"SaveEveryMissing",
                       {"a.txt", "--save-every"},
                       "--save-every needs a whole number of turns from 1"},
        TrainUsageCase{"DialogueLinesNotANumber",
                       {"--dialogue-lines", "2x", "a.txt"},
                       "--dialogue-lines needs a whole number of lines from 1"},
        TrainUsageCase{"UnknownEncoding",
                       {"--encoding", "koi8-r", "a.txt"},
                       "--encoding needs utf-8 or cp1251"},
        TrainUsageCase{"UnknownFormat",
                       {"--format", "docx", "a.txt"},
                       "--format needs plain, telegram, whatsapp or srt"},
        TrainUsageCase{"GapNegative",
                       {"--gap", "-5", "a.txt"},
                       "--gap needs a whole number of minutes from 0"},
        TrainUsageCase{"GapSecondsNotANumber",
                       {"--gap-seconds", "5s", "a.txt"},
                       "--gap-seconds needs a whole number of seconds from 0"}),
    [](const auto& info) { return info.param.name; });

struct TypedCase {
  const char* name;
  std::string line;
  std::string phrase;  // UTF-8
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedPhraseTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedPhraseTest, IsWhatTheChatSends) {
  // TypedPhrase returns CP1251; converting back lets the cases be written, and failures read, in
  // UTF-8.
  EXPECT_EQ(GetParam().phrase, Cp1251ToUtf8(TypedPhrase(GetParam().line)));
}

// The limit of 255 counts characters after the conversion: "ж" and 254 "b" are 255 characters but
// 256 bytes of UTF-8, so a cut by bytes would lose the last "b". The three bytes of a character
// outside the code page give one "?", as does a single invalid byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, TypedPhraseTest,
    ::testing::Values(TypedCase{"Russian", "Привет, ёж", "Привет, ёж"},
                      TypedCase{"CutAtTheInputLine", std::string(300, 'a') + "я",
                                std::string(255, 'a')},
                      TypedCase{"CutAfterTheConversion", "ж" + std::string(254, 'b') + "жж",
                                "ж" + std::string(254, 'b')},
                      TypedCase{"OutsideTheCodePage", "да \xe2\x9c\x93", "да ?"},
                      TypedCase{"InvalidUtf8", "да \xff", "да ?"},
                      TypedCase{"SlashKept", "/new", "/new"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace besedka
