// The tool's input read by the real program as a stream: a device of endless NUL bytes or random
// bytes is refused at once in little memory, an endless pipe is trained while it is still being
// written (an endless line in it costs no memory either), and on a terminal the tool's listings
// and export show control characters escaped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;

// Far beyond the slowest run of the sanitizer build; reaching it is a hang, not slowness.
constexpr auto kPatience = std::chrono::seconds(120);
// The sanitizer build alone takes about half of it.
constexpr long kMemoryLimitKb = 100 * 1024;

struct Exit {
  int status = -1;
  long peak_kb = 0;  // the largest resident set the process had
  std::string out;
  std::string err;
};

// The program started in `workdir` with `args`, its standard input `input` (a descriptor the
// child takes over; -1 for /dev/null), its output and errors read back through pipes.
class Program {
 public:
  Program(const fs::path& workdir, std::vector<std::string> args, int input = -1) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
      throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      if (input < 0) input = open("/dev/null", O_RDONLY);
      dup2(input, 0);
      dup2(out[1], 1);
      dup2(err[1], 2);
      if (chdir(workdir.c_str()) != 0) _exit(127);
      std::vector<char*> argv{const_cast<char*>(BESEDKA_BINARY)};
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      char* const env[] = {const_cast<char*>("LC_ALL=C"),
                           const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"),
                           const_cast<char*>("BESEDKA_RANDOM_SCRIPT=0"), nullptr};
      execve(BESEDKA_BINARY, argv.data(), env);
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  ~Program() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }

  // The resident set now, from /proc; 0 once the process is gone.
  long ResidentKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string word;
    while (status >> word) {
      if (word == "VmRSS:") {
        long kb = 0;
        status >> kb;
        return kb;
      }
    }
    return 0;
  }

  // Reads what the pipes hold now.
  void Pump() {
    for (const auto& [fd, text] : {std::pair{out_, &exit_.out}, std::pair{err_, &exit_.err}}) {
      char buffer[4096];
      ssize_t got = 0;
      while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        text->append(buffer, static_cast<std::size_t>(got));
      }
    }
  }

  Exit Wait() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    rusage usage{};
    for (;;) {
      Pump();
      const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
      if (done == pid_) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the program did not end; errors so far:\n" << exit_.err;
        kill(pid_, SIGKILL);
      }
      poll(nullptr, 0, 20);
    }
    ended_ = true;
    Pump();
    exit_.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    exit_.peak_kb = usage.ru_maxrss;
    return exit_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool ended_ = false;
  Exit exit_;
};

class StreamedInputTest : public testing::BaseFolderTest<> {
 protected:
  StreamedInputTest() { testing::WriteSmallBase(temp_); }
};

struct DeviceCase {
  const char* name;
  std::vector<std::string> args;
  std::string refusal;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }

class EndlessDevice : public StreamedInputTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(EndlessDevice, IsRefusedAtItsFirstNulByteInLittleMemory) {
  const std::string store = Bytes("Words.Dat");
  const Exit exit = Program(temp_.path(), GetParam().args).Wait();
  EXPECT_EQ(1, exit.status) << exit.err;
  EXPECT_NE(std::string::npos, exit.err.find(GetParam().refusal)) << exit.err;
  EXPECT_NE(std::string::npos, exit.err.find("nothing was written.")) << exit.err;
  EXPECT_LT(exit.peak_kb, kMemoryLimitKb);
  EXPECT_EQ(store, Bytes("Words.Dat"));
  EXPECT_FALSE(fs::exists(temp_ / "Base/Words.Dat.bak"));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, EndlessDevice,
    ::testing::Values(
        DeviceCase{"train_zero", {"train", "/dev/zero"}, "/dev/zero line 1 holds a NUL byte"},
        DeviceCase{"import_zero", {"base", "import", "/dev/zero"}, "/dev/zero line 1 holds a NUL"},
        DeviceCase{"train_random", {"train", "/dev/urandom"}, " holds a NUL byte"},
        DeviceCase{"import_random", {"base", "import", "/dev/urandom"}, " holds a NUL byte"}),
    [](const auto& info) { return std::string(info.param.name); });

// The test writes into the program's input for as long as it takes the program to save what it
// learned from it; only then does the input end. An endless line first (20 MB with no break)
// is refused by its number and held by no one.
TEST_F(StreamedInputTest, AnEndlessPipeIsTrainedAsItComesInBoundedMemory) {
  int feed[2];
  ASSERT_EQ(0, pipe2(feed, O_CLOEXEC));
  Program program(temp_.path(),
                  {"train", "--save-every", "5", "--dialogue-lines", "4", "/dev/stdin"}, feed[0]);
  close(feed[0]);
  signal(SIGPIPE, SIG_IGN);
  const std::string chunk(1 << 20, 'a');
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(static_cast<ssize_t>(chunk.size()), write(feed[1], chunk.data(), chunk.size()));
  }
  const std::string lines = "\nпривет\nкак дела\nчто нового\nпока\n";
  const std::string before = Bytes("Words.Dat");
  long largest_kb = 0;
  std::size_t written = 0;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (Bytes("Words.Dat") == before) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "nothing was saved while writing";
    ASSERT_EQ(static_cast<ssize_t>(lines.size()), write(feed[1], lines.data(), lines.size()));
    ++written;
    largest_kb = std::max(largest_kb, program.ResidentKb());
    program.Pump();
  }
  close(feed[1]);
  const Exit exit = program.Wait();
  ASSERT_EQ(0, exit.status) << exit.err;
  EXPECT_LT(largest_kb, kMemoryLimitKb);
  EXPECT_LT(exit.peak_kb, kMemoryLimitKb);
  EXPECT_NE(std::string::npos, exit.out.find("Trained on /dev/stdin: ")) << exit.out;
  EXPECT_NE(std::string::npos,
            exit.out.find("1 line was refused as longer than the input line's 255 characters "
                          "(the first is line 1).\n"))
      << exit.out;
  EXPECT_NE(std::string::npos, exit.out.find(std::to_string(4 * written) + " turns,")) << exit.out;
  bool learned = false;
  for (const std::string& entry : Read("Words.Dat")) learned = learned || entry == "_КАК ДЕЛА.^";
  EXPECT_TRUE(learned);
}

// What `base` prints on a terminal, read from the terminal's other side.
std::string OnATerminal(const fs::path& workdir, std::vector<std::string> args, int* status) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(workdir.c_str()) != 0) _exit(127);
    std::vector<char*> argv{const_cast<char*>(BESEDKA_BINARY)};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    char* const env[] = {const_cast<char*>("TERM=xterm"), const_cast<char*>("LC_ALL=C"),
                         const_cast<char*>("ASAN_OPTIONS=detect_leaks=0"), nullptr};
    execve(BESEDKA_BINARY, argv.data(), env);
    _exit(127);
  }
  std::string output;
  char buffer[4096];
  ssize_t got = 0;
  // EIO once the program has closed the terminal.
  while ((got = read(terminal, buffer, sizeof buffer)) > 0) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(terminal);
  int raw = 0;
  waitpid(pid, &raw, 0);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// The terminal's own line discipline writes "\r\n" for each break: nothing else may be a control
// byte.
void ExpectNoRawControlByte(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte == '\n' || (byte == '\r' && i + 1 < output.size() && output[i + 1] == '\n')) continue;
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "byte " << int(byte) << " at " << i << " of\n"
                                              << output;
  }
}

TEST_F(StreamedInputTest, OnATerminalTheToolShowsControlCharactersEscaped) {
  // A store a hostile file filled: a screen clear, a window title, a bell, DEL.
  temp_.WriteBytes("Base/Words.Dat",
                   Utf8ToCp1251("Запас\r\n\x1B[2J^Ответ;\r\nКЛЮЧ^\x1B]0;title\x07;\r\n"
                                "ДА^Нет\x7F.;\r\n"));
  int status = -1;
  const std::string check = OnATerminal(temp_.path(), {"base", "check"}, &status);
  EXPECT_EQ(1, status);
  ExpectNoRawControlByte(check);
  EXPECT_NE(std::string::npos, check.find("\\x1B[2J")) << check;
  EXPECT_NE(std::string::npos, check.find("\\x1B]0;title\\x07")) << check;

  const std::string forget =
      OnATerminal(temp_.path(), {"base", "forget", "--dry-run", "Нет\x7F."}, &status);
  EXPECT_EQ(0, status) << forget;
  ExpectNoRawControlByte(forget);
  EXPECT_NE(std::string::npos, forget.find("the answer \"Нет\\x7F.\" of the key \"ДА\"")) << forget;

  const std::string exported = OnATerminal(temp_.path(), {"base", "export"}, &status);
  EXPECT_EQ(0, status) << exported;
  ExpectNoRawControlByte(exported);
  EXPECT_NE(std::string::npos, exported.find("\\x1B[2J^Ответ;")) << exported;
}

}  // namespace
}  // namespace besedka
