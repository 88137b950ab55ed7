/*
 * Drives a console chat in-process over a temporary Base folder and checks where each result
 * lands. Input goes in by HandleLine, by IdleTimerTick, or through Run on a pipe. Replies and idle
 * remarks are expected on the output stream; load reports, refusals and failures on the error
 * stream. Behind those, the tests compare the chat's view, the session's transcript and the files
 * in Base, which can differ on purpose: an echo is in the view but not printed, an idle remark is
 * in the view but not in the transcript.
 */
#include "ui/console/ConsoleChat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "phrasebase/StorageForm.h"
#include "support/BaseFolder.h"
#include "support/FailingRandom.h"
#include "support/FixedClock.h"
#include "support/ScriptedRandom.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using testing::FixedClock;
using testing::ScriptedRandom;
using testing::Utf8Entries;
using Lines = std::vector<std::string>;

class ConsoleChatTest : public testing::BaseFolderTest<> {
 protected:
  // The small Base with one learned phrase and a single line in each of the two reply files.
  ConsoleChatTest() {
    // The small Base has to come first, as the writes below replace some of its files. Single-line
    // reply files leave one possible answer from each, so the tests can expect exact text.
    testing::WriteSmallBase(temp_);
    Write("Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;"});
    Write("W1.Dat", {"Не знаю."});
    Write("W2.Dat", {"Понятно."});
    Write("Log.Lorvan", {"Журнал"});
  }

  Lines ReadLog() const { return Read("Log.Lorvan"); }
  // Every case removes the file it names.
  std::string LogError(const std::string& file) const {
    // Built from the path as the fixture holds it and ending in a line break, so it can be
    // compared with the whole error stream.
    return "Cannot open file " + (temp_.path() / "Base" / file).string() +
           ": no such file or directory\n";
  }
  // `count` idle ticks, each with a threshold of 60.
  void IdleTicks(int count) {
    for (int tick = 0; tick < count; ++tick) {
      // The draw of 59 stands for a threshold of 60. A fresh script after the tick drops a number
      // the tick did not take, so leftovers cannot reach a later draw. The assignment is made in
      // place, so chat_ goes on with the same object.
      random_.Queue({59});
      chat_.IdleTimerTick();
      random_ = ScriptedRandom();
    }
  }

  ScriptedRandom random_;
  FixedClock clock_;
  std::ostringstream out_;
  std::ostringstream err_;
  // Members are built in the order they are declared, so chat_ comes last, after all it is given.
  // Both session_ and chat_ are built before the constructor's body writes its files, so these
  // tests count on the store being read later, by LoadStore or by a line.
  ChatSession session_{WorkFolder(temp_.path())};
  ConsoleChat chat_{session_, random_, clock_, out_, err_};
};

TEST_F(ConsoleChatTest, LoadingReportsTheLearnedPhrasesOnTheErrorStream) {
  chat_.LoadStore();
  EXPECT_EQ("Загрузка окончена\nЗагружено фраз выученных программой: 1\n", err_.str());
  EXPECT_EQ("", out_.str());
}

// The count leaves out the heading entry: the fixture's two entries count as 1, and a file of no
// bytes must give 0, not a number below it.
TEST_F(ConsoleChatTest, AnEmptyStoreHasLearnedNothing) {
  temp_.WriteBytes("Base/Words.Dat", "");
  chat_.LoadStore();
  EXPECT_EQ("Загрузка окончена\nЗагружено фраз выученных программой: 0\n", err_.str());
}

TEST_F(ConsoleChatTest, StoreThatCannotBeReadIsReportedAndTheChatGoesOn) {
  std::filesystem::remove(temp_ / "Base/Words.Dat");
  chat_.LoadStore();
  EXPECT_EQ(LogError("Words.Dat"), err_.str());
  err_.str("");
  // A line tries the store again and reports the failure again. That turn prints no reply: the
  // output checked at the end holds only the answer to the later line.
  chat_.HandleLine("привет");
  EXPECT_EQ(LogError("Words.Dat"), err_.str());
  Write("Words.Dat", {"Phrases"});
  chat_.HandleLine("ну");
  EXPECT_EQ("Понятно.\n", out_.str());
}

// A store cut short answers from what could be read, is told of once, and is never written.
TEST_F(ConsoleChatTest, ADamagedStoreIsToldOfOnceAndAnswersWithoutLearning) {
  std::vector<std::string> entries{"Phrases", Utf8ToCp1251("ПРИВЕТ.^Здравствуй.;")};
  // Twelve filler records follow the one the test asks for, so the 40 bytes cut from the end leave
  // that first record readable.
  for (int i = 0; i < 12; ++i) entries.push_back(Utf8ToCp1251("ДА" + std::to_string(i) + "^Да.;"));
  const std::string whole = WriteStorageForm(entries);
  const std::string cut = whole.substr(0, whole.size() - 40);
  temp_.WriteBytes("Base/Words.Dat", cut);
  const std::string file = (temp_ / "Base/Words.Dat").string();

  chat_.LoadStore();
  chat_.HandleLine("привет.");
  chat_.HandleLine("совсем новое");
  chat_.HandleLine("ещё одно");
  // Needed before the bytes are compared: a save still under way could otherwise change the file
  // after the check.
  session_.FinishSaves();
  EXPECT_EQ("Здравствуй.\nПонятно.\nПонятно.\n", out_.str());
  EXPECT_EQ(cut, temp_.ReadBytes("Base/Words.Dat"));
  const std::string told = err_.str();
  const std::size_t at = told.find(file + " is damaged (");
  ASSERT_NE(std::string::npos, at) << told;
  // The first match's " is damaged (" starts at `at + file.size()`; searching from one character
  // further finds only a second report.
  EXPECT_EQ(std::string::npos, told.find(" is damaged (", at + file.size() + 1))
      << "told once: " << told;
  EXPECT_NE(std::string::npos, told.find("base check --fix")) << told;
  // The copy it names holds the damaged bytes.
  bool kept = false;
  // The copy's name has an ending the test cannot foretell, so it is looked up by its prefix.
  // `kept` makes the test fail when no copy matches and the loop checks nothing.
  for (const auto& entry : std::filesystem::directory_iterator(temp_ / "Base")) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("Words.Dat.damaged-")) continue;
    EXPECT_NE(std::string::npos, told.find(entry.path().string())) << told;
    EXPECT_EQ(cut, temp_.ReadBytes("Base/" + name));
    kept = true;
  }
  EXPECT_TRUE(kept);
}

TEST_F(ConsoleChatTest, AnyFailureOfTheCoreIsReportedAndTheChatGoesOn) {
  // The source fails twice, once for the line and once for the idle tick, and then works. A
  // separate session and chat take it, but they share the fixture's streams; out_ is not cleared
  // between the steps, so its single reply shows that the failed turn printed nothing.
  testing::FailingRandom random(2);
  ChatSession session{WorkFolder(temp_.path())};
  ConsoleChat chat(session, random, clock_, out_, err_);
  chat.HandleLine("ну");
  EXPECT_EQ("the random source failed\n", err_.str());
  err_.str("");
  chat.IdleTimerTick();
  EXPECT_EQ("the random source failed\n", err_.str());
  err_.str("");
  chat.HandleLine("ну");
  EXPECT_EQ("", err_.str());
  EXPECT_EQ("Понятно.\n", out_.str());
}

// The phrase is put into shape before it is kept: "ну" becomes "Ну." in both the view and the
// transcript, while only the transcript adds the speaker's prefix.
TEST_F(ConsoleChatTest, TurnPrintsTheReplyButNotTheEcho) {
  chat_.HandleLine("привет.");
  chat_.HandleLine("ну");
  EXPECT_EQ("Здравствуй.\nПонятно.\n", out_.str());
  EXPECT_EQ((Lines{"Привет.", "Здравствуй.", "Ну.", "Понятно."}),
            Utf8Entries(chat_.view().entries()));
  EXPECT_EQ(
      (Lines{"USER:     Привет.", "CPU:     Здравствуй.", "USER:     Ну.", "CPU:     Понятно."}),
      Utf8Entries(session_.transcript().lines().entries()));
}

struct LineCase {
  const char* name;
  std::string line;
  // Empty when the line is not sent.
  Lines view;  // after the line; a sent phrase shows its echo and the reply
  // The whole error stream, compared exactly; empty means the line must pass without any message.
  const char* err;
};

class ConsoleLine : public ConsoleChatTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ConsoleLine, IsSentAsTheInputLineWouldBeOrNotAtAll) {
  chat_.HandleLine(GetParam().line);
  EXPECT_EQ(GetParam().view, Utf8Entries(chat_.view().entries()));
  EXPECT_EQ(GetParam().err, err_.str());
}

// An empty line is dropped silently, but one of white space is refused with a message. An escape
// sequence counts as control characters as a whole, its printable "[A" included. " . " ends in a
// space, so it still gets a stop. Of 300 letters 255 are kept, and the stop is added after the
// cut, giving 256 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleLine,
    ::testing::Values(
        LineCase{"Plain", "ну", {"Ну.", "Понятно."}, ""},
        LineCase{"WithLineBreak", "ну\n", {"Ну.", "Понятно."}, ""},
        LineCase{"WithCrLf", "ну\r\n", {"Ну.", "Понятно."}, ""}, LineCase{"Empty", "", {}, ""},
        LineCase{"EmptyWithCr", "\r", {}, ""},
        // Nothing but white space is no phrase; the message says what the line held.
        LineCase{
            "SpacesOnly", "  ", {}, "Фраза не отправлена: в ней нет ничего, кроме пробелов.\n"},
        LineCase{"TabsAndSpaces",
                 "\t \t",
                 {},
                 "Фраза не отправлена: в ней нет ничего, кроме пробелов.\n"},
        LineCase{"SpacesAndControlCharacters",
                 " \x1b[A \x07",
                 {},
                 "Фраза не отправлена: в ней нет ничего, кроме пробелов и управляющих символов.\n"},
        LineCase{"ControlCharactersOnly",
                 "\x1b[A\x07",
                 {},
                 "Фраза не отправлена: в ней нет ничего, кроме управляющих символов.\n"},
        LineCase{"StopAmongSpaces", " . ", {" . .", "Понятно."}, ""},
        LineCase{"DoubledSlash", "//new", {"/new.", "Понятно."}, ""},
        LineCase{"UnknownCommand", "/ну", {}, "Нет такой команды: /ну (/help — список команд)\n"},
        LineCase{"ReservedCharacter",
                 "при^вет",
                 {},
                 "Фраза не отправлена: символы «^», «_» и «;» в ней недопустимы.\n"},
        LineCase{"CutAtTheInputLimit",
                 std::string(300, 'b'),
                 {std::string(255, 'b') + ".", "Слишком длинно."},
                 ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConsoleChatTest, LimitCountsCharactersOfTheCodePageNotBytesOfUtf8) {
  std::string line;
  // Each letter takes two bytes in UTF-8 and one in the code page. The 300 letters are 600 bytes,
  // so a limit of 255 bytes would leave about 127 letters; the expected text has one capital and
  // 254 small ones, then the stop.
  for (int i = 0; i < 300; ++i) line += "я";
  chat_.HandleLine(line);
  std::string shown = "Я";
  for (int i = 1; i < 255; ++i) shown += "я";
  EXPECT_EQ(shown + ".", Utf8Entries(chat_.view().entries()).at(0));
}

TEST_F(ConsoleChatTest, NewDialogueEmptiesTheViewAndTranscriptButKeepsTheState) {
  chat_.HandleLine("ну");
  chat_.HandleLine("/new");
  EXPECT_EQ(0, chat_.view().Count());
  EXPECT_EQ(0, session_.transcript().lines().Count());
  // The previous reply outlives the new dialogue. It is held in the code page, so the expected
  // text is converted.
  EXPECT_EQ(Utf8ToCp1251("Понятно."), session_.state().PrevReply);
  EXPECT_EQ("— Новый диалог —\n", err_.str());
}

TEST_F(ConsoleChatTest, UndoTakesBackOneLineOfTheViewAndOfTheTranscript) {
  chat_.HandleLine("ну");
  chat_.HandleLine("/undo");
  EXPECT_EQ(Lines{"Ну."}, Utf8Entries(chat_.view().entries()));
  EXPECT_EQ(Lines{"USER:     Ну."}, Utf8Entries(session_.transcript().lines().entries()));
  // One turn is two lines, so the first undo took the reply, this one takes the phrase, and the
  // third finds nothing.
  chat_.HandleLine("/undo");
  chat_.HandleLine("/undo");
  EXPECT_EQ(0, chat_.view().Count());
  EXPECT_EQ(0, session_.transcript().lines().Count());
  EXPECT_EQ("Отменено: Понятно.\nОтменено: Ну.\nОтменять нечего.\n", err_.str());
}

TEST_F(ConsoleChatTest, HelpGoesToTheErrorStream) {
  chat_.HandleLine("/help");
  EXPECT_EQ("", out_.str());
  EXPECT_NE(std::string::npos, err_.str().find("/undo"));
  EXPECT_EQ(0, chat_.view().Count());
}

TEST_F(ConsoleChatTest, ExitWritesTheRecordAndEndsTheChat) {
  chat_.HandleLine("ну");
  chat_.HandleLine("/exit");
  EXPECT_TRUE(chat_.finished());
  const Lines log = ReadLog();
  EXPECT_EQ((Lines{"USER:     Ну.", "CPU:     Понятно.", std::string(53, '=')}),
            Lines(log.end() - 3, log.end()));
  // The record is appended: entry 0 is still the fixture's own line, and the fixed clock makes the
  // heading's date and time predictable.
  EXPECT_EQ("                      Дата - 05.03.2024   |   Время -14:07:09", log.at(4));
  // A line given after the end is ignored, so the output stays at one reply.
  chat_.HandleLine("ещё");
  EXPECT_EQ("Понятно.\n", out_.str());
}

TEST_F(ConsoleChatTest, ExitThatFailsIsReportedAndTheChatGoesOn) {
  std::filesystem::remove(temp_ / "Base/Log.Lorvan");
  chat_.HandleLine("/exit");
  // The chat counts as finished only once its record is written; a failed write leaves it able to
  // answer.
  EXPECT_FALSE(chat_.finished());
  EXPECT_EQ(LogError("Log.Lorvan"), err_.str());
  chat_.HandleLine("ну");
  EXPECT_EQ("Понятно.\n", out_.str());
}

TEST_F(ConsoleChatTest, FarewellEndsTheChatAfterTheReplyWithTheRecord) {
  chat_.HandleLine("пока");
  EXPECT_TRUE(chat_.finished());
  EXPECT_EQ("Понятно.\n", out_.str());
  // The record is written after the reply, so it holds the farewell's own answer too.
  const Lines log = ReadLog();
  EXPECT_EQ((Lines{"USER:     Пока.", "CPU:     Понятно.", std::string(53, '=')}),
            Lines(log.end() - 3, log.end()));
}

TEST_F(ConsoleChatTest, FarewellWhoseRecordFailsLeavesTheChatRunning) {
  std::filesystem::remove(temp_ / "Base/Log.Lorvan");
  chat_.HandleLine("пока");
  EXPECT_FALSE(chat_.finished());
  EXPECT_EQ(LogError("Log.Lorvan"), err_.str());
  chat_.HandleLine("ну");
  // The first reply is the farewell's, printed before the record was tried; the second answers the
  // next line.
  EXPECT_EQ("Понятно.\nПонятно.\n", out_.str());
}

TEST_F(ConsoleChatTest, IdleRemarkIsPrintedAndStaysOutOfTheTranscript) {
  IdleTicks(59);
  EXPECT_EQ("", out_.str());
  IdleTicks(1);
  EXPECT_EQ("Помолчим?\n", out_.str());
  EXPECT_EQ(Lines{"Помолчим?"}, Utf8Entries(chat_.view().entries()));
  EXPECT_EQ(0, session_.transcript().lines().Count());
}

TEST_F(ConsoleChatTest, MissingRemarkFileIsReportedOncePerStreakOfFailures) {
  std::filesystem::remove(temp_ / "Base/Pause.Dat");
  // The remark falls due at tick 60 and fails, and so do the five ticks after it, with one report
  // for them all. A failure does not restart the count, which is why a single tick is enough once
  // the file is back.
  IdleTicks(65);
  EXPECT_EQ(LogError("Pause.Dat"), err_.str());
  Write("Pause.Dat", {"Помолчим?"});
  IdleTicks(1);
  EXPECT_EQ("Помолчим?\n", out_.str());
  std::filesystem::remove(temp_ / "Base/Pause.Dat");
  // The printed remark restarted the count and ended the streak: tick 60 fails and is reported
  // anew, tick 61 fails silently.
  IdleTicks(61);
  EXPECT_EQ(LogError("Pause.Dat") + LogError("Pause.Dat"), err_.str());
}

// --- The loop over a file descriptor ----------------------------------------------------------

class ConsoleRun : public ConsoleChatTest {
 protected:
  // Runs the chat on a pipe that holds `input` and then ends.
  int RunOn(std::string_view input) {
    int fds[2];
    // Throws because gtest's ASSERT macros cannot be used in a function that returns a value.
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    // All the input is written before anything reads it, on one thread, so it must fit the pipe's
    // buffer or the write would block for good.
    const auto written = write(fds[1], input.data(), input.size());
    // Run sees the end of input only once the write end is closed.
    close(fds[1]);
    EXPECT_EQ(static_cast<ssize_t>(input.size()), written);
    // An hour between idle ticks keeps remarks out of these short runs.
    const int status = chat_.Run(fds[0], std::chrono::hours(1));
    close(fds[0]);
    return status;
  }
};

TEST_F(ConsoleRun, EndOfInputEndsTheChatWithoutARecord) {
  const std::string log_before = temp_.ReadBytes("Base/Log.Lorvan");
  EXPECT_EQ(0, RunOn("ну\nещё\n"));
  EXPECT_EQ("Понятно.\nПонятно.\n", out_.str());
  EXPECT_EQ(log_before, temp_.ReadBytes("Base/Log.Lorvan"));
  // Run loads the store itself, as the report shows without a call to LoadStore.
  EXPECT_EQ("Загрузка окончена\nЗагружено фраз выученных программой: 1\n", err_.str());
}

TEST_F(ConsoleRun, LastLineWithoutItsBreakIsStillSent) {
  EXPECT_EQ(0, RunOn("ну\r\nещё"));
  EXPECT_EQ((Lines{"Ну.", "Понятно.", "Ещё.", "Понятно."}), Utf8Entries(chat_.view().entries()));
}

TEST_F(ConsoleRun, ExitStopsReadingTheLinesAfterIt) {
  EXPECT_EQ(0, RunOn("ну\n/exit\nещё\n"));
  EXPECT_TRUE(chat_.finished());
  EXPECT_EQ("Понятно.\n", out_.str());
  // Entry 7 is the first line of the dialogue, after the log's old entry and the record's heading.
  EXPECT_EQ("USER:     Ну.", ReadLog().at(7));
}

}  // namespace
}  // namespace besedka
