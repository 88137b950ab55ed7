// The terminal chat on a real pseudo-terminal, as a user types at it: keys edit the line before
// it is sent, Up brings back a line sent before, Ctrl+D sends a half-typed line and ends the
// input on an empty one, and nothing of the keys' escape sequences reaches what is learned;
// SIGTERM ends the chat as the end of input does, with what it learned saved. Without a display
// and without --console the chat starts on the terminal all the same.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/BaseFolder.h"

namespace besedka {
namespace {

// Enough for the slowest turn of the sanitizer build many times over; reaching it is a hang.
constexpr auto kPatience = std::chrono::seconds(60);

constexpr std::string_view kLeft = "\033[D";
constexpr std::string_view kUp = "\033[A";
constexpr std::string_view kHome = "\033[H";
constexpr std::string_view kEnd = "\033[F";
constexpr std::string_view kDelete = "\033[3~";
constexpr std::string_view kBackspace = "\x7f";
constexpr std::string_view kCtrlD = "\x04";

// `besedka --console` with a pseudo-terminal as its standard input, output and errors, and no
// display; `option` nullptr starts `besedka` with no option at all.
class TerminalProcess {
 public:
  explicit TerminalProcess(const std::filesystem::path& workdir, const char* tick = "3600000",
                           const char* option = "--console") {
    const std::string tick_setting = std::string("BESEDKA_TICK_MS=") + tick;
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ < 0) throw std::runtime_error("cannot make a pseudo-terminal");
    if (pid_ == 0) {
      if (chdir(workdir.c_str()) != 0) _exit(127);
      // The C locale on purpose: the chat must take UTF-8 on its own.
      char* const env[] = {const_cast<char*>("TERM=xterm"),
                           const_cast<char*>("LC_ALL=C"),
                           const_cast<char*>("HOME=/nonexistent"),
                           const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"),
                           const_cast<char*>(tick_setting.c_str()),
                           const_cast<char*>("BESEDKA_RANDOM_SCRIPT=0"),
                           nullptr};
      char* const argv[] = {const_cast<char*>(BESEDKA_BINARY), const_cast<char*>(option), nullptr};
      execve(BESEDKA_BINARY, argv, env);
      _exit(127);
    }
  }
  ~TerminalProcess() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }

  void Type(std::string_view keys) {
    AwaitLineEditing();
    // One key sequence at a time, as a keyboard sends them.
    if (write(terminal_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("cannot type");
    }
  }

  // Keys typed while the line editor is not reading (between two lines, the terminal still in
  // line mode) would be edited by the terminal's own line discipline instead, as a fast typist's
  // are not: wait until the editor has the terminal. The master side reads the terminal's mode.
  void AwaitLineEditing() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    termios mode{};
    while (tcgetattr(terminal_, &mode) == 0 && (mode.c_lflag & ICANON) != 0) {
      if (std::chrono::steady_clock::now() > deadline || !Pump()) {
        ADD_FAILURE() << "the terminal never left line mode; the output:\n" << output_;
        return;
      }
    }
  }

  // Waits until the output from `from` on holds `text`; returns where it ends.
  std::size_t WaitFor(std::string_view text, std::size_t from = 0) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (output_.find(text, from) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !Pump()) {
        ADD_FAILURE() << "no \"" << text << "\" in the output:\n" << output_;
        return std::string::npos;
      }
    }
    return output_.find(text, from) + text.size();
  }

  // Reads the output to its end and returns the exit status.
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (Pump()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the chat did not end; the output:\n" << output_;
        kill(pid_, SIGKILL);
        break;
      }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

 private:
  bool Pump() {
    pollfd watched{.fd = terminal_, .events = POLLIN, .revents = 0};
    if (poll(&watched, 1, 100) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(terminal_, buffer, sizeof buffer);
    if (got <= 0) return false;  // EIO once the program has closed the terminal
    output_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t pid_ = -1;
  int terminal_ = -1;
  int status_ = -1;
  std::string output_;
};

class TerminalEditingTest : public testing::BaseFolderTest<> {
 protected:
  TerminalEditingTest() {
    testing::WriteSmallBase(temp_);
    Write("Log.Lorvan", {"Журнал"});
  }

  // The typed lines of the log's last record, in order.
  std::vector<std::string> LoggedUserLines() const {
    std::vector<std::string> user;
    for (const std::string& line : Read("Log.Lorvan")) {
      if (line.starts_with("USER:")) user.push_back(line);
    }
    return user;
  }
};

TEST_F(TerminalEditingTest, ArrowKeysHomeEndBackspaceAndHistoryEditWhatIsSent) {
  TerminalProcess chat(temp_.path());
  std::size_t at = chat.WaitFor("\n> ");
  for (std::string_view keys :
       {std::string_view("Прмвет"), kLeft, kLeft, kLeft, kBackspace, std::string_view("и"), kHome,
        std::string_view(">"), kEnd, std::string_view("!"), std::string_view("\r")}) {
    chat.Type(keys);
  }
  at = chat.WaitFor("\n> ", at);
  // The line sent before, its first letter deleted.
  for (std::string_view keys : {kUp, kHome, kDelete, std::string_view("\r")}) chat.Type(keys);
  at = chat.WaitFor("\n> ", at);
  chat.Type("хорошо\r");
  at = chat.WaitFor("\n> ", at);
  chat.Type("/exit\r");
  EXPECT_EQ(0, chat.Finish()) << chat.output();

  EXPECT_EQ(
      (std::vector<std::string>{"USER:     >Привет!", "USER:     Привет!", "USER:     Хорошо."}),
      LoggedUserLines());
  EXPECT_EQ((std::vector<std::string>{"Phrases", "_ПРИВЕТ!^", "__ХОРОШО.^"}), Read("Words.Dat"));
  for (const char* file : {"Words.Dat", "W1.Dat", "W2.Dat", "Log.Lorvan"}) {
    EXPECT_EQ(std::string::npos, Bytes(file).find('\033')) << file;
  }
}

TEST_F(TerminalEditingTest, CtrlDSendsAHalfTypedLineOnALineOfItsOwnAndEndsTheInputWhenEmpty) {
  TerminalProcess chat(temp_.path());
  const std::size_t at = chat.WaitFor("\n> ");
  chat.Type("Как дела");
  chat.Type(kLeft);  // Ctrl+D anywhere in the line sends all of it
  chat.Type(kCtrlD);
  // The typed line ends with a break, the reply stands on a line of its own, a new prompt follows.
  const std::size_t sent = chat.WaitFor("\r\n", chat.WaitFor("Как дела", at));
  const std::size_t replied = chat.WaitFor("\r\n> ", sent);
  EXPECT_GT(replied - sent, std::string_view("\r\n> ").size()) << chat.output();
  chat.Type(kCtrlD);
  EXPECT_EQ(0, chat.Finish()) << chat.output();
  EXPECT_TRUE(chat.output().ends_with("\r\n")) << chat.output();
  // The end of input writes no log record.
  EXPECT_EQ(std::vector<std::string>{"Журнал"}, Read("Log.Lorvan"));
}

TEST_F(TerminalEditingTest, AnIdleRemarkGoesAboveTheHalfTypedLineWhichIsDrawnAgain) {
  TerminalProcess chat(temp_.path(), "20");
  std::size_t at = chat.WaitFor("\n> ");
  chat.Type("При");
  at = chat.WaitFor("При", at);
  // The line is cleared, the remark written on it, and the prompt with the typed text follows.
  at = chat.WaitFor("\r\033[KПомолчим?\r\n> При", at);
  chat.Type("вет\r");
  chat.WaitFor("вет\r\n", at);
  chat.Type("/exit\r");
  EXPECT_EQ(0, chat.Finish()) << chat.output();
  EXPECT_EQ(std::vector<std::string>{"USER:     Привет."}, LoggedUserLines());
}

TEST_F(TerminalEditingTest, SigtermEndsTheChatWithWhatItLearnedSavedAndTheHalfTypedLineUnsent) {
  TerminalProcess chat(temp_.path());
  std::size_t at = chat.WaitFor("\n> ");
  chat.Type("привет\r");
  at = chat.WaitFor("\n> ", at);
  chat.Type("хорошо\r");
  at = chat.WaitFor("\n> ", at);
  chat.Type("недопи");
  chat.WaitFor("недопи", at);
  ASSERT_EQ(0, kill(chat.pid(), SIGTERM));
  EXPECT_EQ(128 + SIGTERM, chat.Finish()) << chat.output();
  // The first phrase answers no previous reply, so only the second is learned.
  EXPECT_EQ((std::vector<std::string>{"Phrases", "_ХОРОШО.^"}), Read("Words.Dat"));
  EXPECT_EQ(std::vector<std::string>{"Журнал"}, Read("Log.Lorvan"));
}

TEST_F(TerminalEditingTest, WithoutADisplayAndWithoutAnOptionTheChatStartsOnTheTerminal) {
  TerminalProcess chat(temp_.path(), "3600000", nullptr);
  // The note comes first, then the chat's own start.
  const std::size_t noted =
      chat.WaitFor("besedka: no display found; starting the terminal chat\r\n");
  std::size_t at = chat.WaitFor("\n> ", noted);
  EXPECT_NE(std::string::npos, chat.output().find("Загрузка окончена", noted)) << chat.output();
  chat.Type("привет\r");
  at = chat.WaitFor("\n> ", at);
  chat.Type("/exit\r");
  EXPECT_EQ(0, chat.Finish()) << chat.output();
  EXPECT_EQ(std::vector<std::string>{"USER:     Привет."}, LoggedUserLines());
}

}  // namespace
}  // namespace besedka
