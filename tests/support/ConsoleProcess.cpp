/*
 * Starts the program with its three standard streams on pipes and talks to it by whole lines. Pump
 * is the one place that reads: it appends to out_ and err_, and the waiting methods call it until
 * enough lines are there, both streams end or the deadline passes. The two taken counters mark how
 * many lines were already handed out, so Loaded comes first and Say or Collect continue from where
 * it stopped. Finish or the destructor reaps the child.
 */
#include "support/ConsoleProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;

// Enough for the slowest turn of the sanitizer build many times over; reaching it is a hang.
constexpr auto kPatience = std::chrono::seconds(60);

struct Nobody {
  uid_t uid;
  gid_t gid;
};

Nobody FindNobody() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr) throw std::runtime_error("no user nobody on this system");
  return {entry->pw_uid, entry->pw_gid};
}

// Close-on-exec drops the parent's pipe ends in the started program; if it kept a write end of its
// own input, it would never see the end of input. The copies made by dup2 lack the flag and stay
// open.
void Pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void Fail(const char* what) {
  ::write(STDERR_FILENO, what, std::strlen(what));
  ::_exit(127);
}

// Line n, from 0, of a text, without its break.
std::string NthLine(const std::string& text, std::size_t n) {
  // The text must hold more than n line breaks, which callers check with Lines first. For
  // "a\nbc\n" and n = 1, start becomes 2 and the break at 4 gives "bc".
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

bool ConsoleProcess::RunningAsRoot() { return ::geteuid() == 0; }

void ConsoleProcess::GiveToNobody(const fs::path& folder) {
  const Nobody nobody = FindNobody();
  if (::chown(folder.c_str(), nobody.uid, nobody.gid) != 0) {
    throw std::runtime_error("cannot give " + folder.string() + " to nobody");
  }
  // The iterator does not yield the folder itself, hence the separate call above. lchown changes a
  // symbolic link rather than its target.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (::lchown(entry.path().c_str(), nobody.uid, nobody.gid) != 0) {
      throw std::runtime_error("cannot give " + entry.path().string() + " to nobody");
    }
  }
}

ConsoleProcess::ConsoleProcess(const fs::path& workdir, Options options) {
  std::vector<std::string> environment = {
      "PATH=/usr/bin:/bin",          "HOME=" + workdir.string(), "LC_ALL=C.UTF-8",
      "ASAN_OPTIONS=detect_leaks=0", "BESEDKA_TICK_MS=3600000",  "BESEDKA_RANDOM_SCRIPT=0",
  };
  // Under ThreadSanitizer the program must stop on a race as the test process does.
  if (const char* sanitizer = std::getenv("TSAN_OPTIONS")) {
    environment.push_back(std::string("TSAN_OPTIONS=") + sanitizer);
  }
  for (const auto& word : options.environment) {
    // The name keeps its '=', so BESEDKA_TICK_MS=50 removes only the entry of exactly that name
    // before taking its place. Each word must therefore contain '='.
    const std::string name = word.substr(0, word.find('=') + 1);
    std::erase_if(environment, [&](const std::string& w) { return w.starts_with(name); });
    environment.push_back(word);
  }
  // These pointers lead into the strings of environment, which must not change from here until the
  // exec.
  std::vector<char*> envp;
  for (auto& word : environment) envp.push_back(word.data());
  envp.push_back(nullptr);
  std::string binary = BESEDKA_BINARY;
  std::string option = "--console";
  char* argv[] = {binary.data(), option.data(), nullptr};
  std::optional<Nobody> nobody;
  // Looked up before the fork, because getpwnam is not async-signal-safe; the strings for the
  // child are built early for the same reason.
  if (options.as_nobody) nobody = FindNobody();
  const std::string dir = workdir.string();

  int in[2], out[2], err[2];
  Pipe(in);
  Pipe(out);
  Pipe(err);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  if (pid_ == 0) {
    if (::dup2(in[0], STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
        ::dup2(err[1], STDERR_FILENO) < 0) {
      Fail("dup2 failed\n");
    }
    // Runs before the switch to nobody, so entering the folder still uses the rights of the test's
    // own user.
    if (::chdir(dir.c_str()) != 0) Fail("chdir failed\n");
    if (options.file_size_limit) {
      // A write past the limit then fails with EFBIG instead of killing the process.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(*options.file_size_limit),
                         static_cast<rlim_t>(*options.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail("setrlimit failed\n");
    }
    if (nobody) {
      // The user id goes last: once it is given up, the process may no longer change its groups.
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->gid) != 0 ||
          ::setuid(nobody->uid) != 0) {
        Fail("cannot become nobody\n");
      }
    }
    ::execve(argv[0], argv, envp.data());
    Fail("exec failed\n");
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // With the parent's copies of the child's ends closed, the output pipes reach their end when the
  // program exits, which Pump relies on.
  in_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
}

ConsoleProcess::~ConsoleProcess() {
  if (in_ >= 0) ::close(in_);
  if (out_fd_ >= 0) ::close(out_fd_);
  if (err_fd_ >= 0) ::close(err_fd_);
  // Finish sets pid_ to -1 after reaping, so only a child that was not waited for is killed here.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Counts only finished lines, so a partly received line is not handed out.
std::size_t ConsoleProcess::Lines(const std::string& text) const {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

bool ConsoleProcess::Pump(std::chrono::milliseconds wait) {
  // poll skips negative descriptors, so a stream that has already ended can stay in the array.
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (out_fd_ < 0 && err_fd_ < 0) return false;
  const int ready = ::poll(fds, 2, static_cast<int>(wait.count()));
  if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
  // A timeout or an interrupting signal also returns true, so callers need a deadline of their
  // own.
  if (ready <= 0) return true;
  int* fd_of[2] = {&out_fd_, &err_fd_};
  std::string* text_of[2] = {&out_, &err_};
  for (int i = 0; i < 2; ++i) {
    // Any event leads to a read, including a hang-up: what is left in the pipe comes first, and
    // the read of 0 bytes after it closes the stream.
    if (fds[i].fd < 0 || fds[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
    if (got > 0) {
      text_of[i]->append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      ::close(*fd_of[i]);
      *fd_of[i] = -1;
    }
  }
  return out_fd_ >= 0 || err_fd_ >= 0;
}

std::vector<std::string> ConsoleProcess::Loaded() {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // The report is two lines; a store that cannot be read gives one line with the error.
  auto done = [&] {
    return err_.find("Загружено фраз") != std::string::npos ||
           err_.find("Cannot open file") != std::string::npos;
  };
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    if (!Pump(std::chrono::milliseconds(100))) break;
  }
  // Make sure a whole last line is there.
  while (!err_.ends_with('\n') && std::chrono::steady_clock::now() < deadline) {
    if (!Pump(std::chrono::milliseconds(100))) break;
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t stop; (stop = err_.find('\n', start)) != std::string::npos; start = stop + 1) {
    lines.push_back(err_.substr(start, stop - start));
  }
  // Marks all lines so far as handed out, so the next Say waits for a new one instead of returning
  // part of the report.
  err_taken_ = lines.size();
  out_taken_ = Lines(out_);
  return lines;
}

void ConsoleProcess::Send(std::string_view utf8_line) {
  std::string line(utf8_line);
  line += '\n';
  std::string_view rest = line;
  // A pipe may accept only part of the line, so the rest is sent in further rounds.
  while (!rest.empty()) {
    const ssize_t written = ::write(in_, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the program no longer reads its input");
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

ConsoleProcess::Answer ConsoleProcess::Say(std::string_view utf8_line) {
  Send(utf8_line);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Stops at the first new line on either stream. Lines left over from an earlier Send would
  // satisfy this at once, so collect those first. If the program exits or the deadline passes,
  // both fields may stay empty.
  while (Lines(out_) == out_taken_ && Lines(err_) == err_taken_ &&
         std::chrono::steady_clock::now() < deadline) {
    if (!Pump(std::chrono::milliseconds(100))) break;
  }
  Answer answer;
  if (Lines(out_) > out_taken_) answer.reply = NthLine(out_, out_taken_++);
  if (Lines(err_) > err_taken_) answer.error = NthLine(err_, err_taken_++);
  return answer;
}

std::vector<std::string> ConsoleProcess::Collect(std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // With 1 output line and 0 error lines taken, a count of 2 waits for 3 in total. Everything
  // present is then handed out, which can be more than count, or fewer after an exit or timeout.
  while (Lines(out_) + Lines(err_) < out_taken_ + err_taken_ + count &&
         std::chrono::steady_clock::now() < deadline) {
    if (!Pump(std::chrono::milliseconds(100))) break;
  }
  std::vector<std::string> lines;
  while (Lines(out_) > out_taken_) lines.push_back("reply: " + NthLine(out_, out_taken_++));
  while (Lines(err_) > err_taken_) lines.push_back("error: " + NthLine(err_, err_taken_++));
  return lines;
}

int ConsoleProcess::Finish() {
  if (in_ >= 0) {
    ::close(in_);
    in_ = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  // Reading on until both streams end keeps the program from blocking on a full pipe before it can
  // exit.
  while (std::chrono::steady_clock::now() < deadline && Pump(std::chrono::milliseconds(100))) {
  }
  int status = 0;
  // Without the kill, the wait below could last forever on a hung program.
  if (std::chrono::steady_clock::now() >= deadline) ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program ended by SIGKILL, signal 9, gives 137.
  return 128 + WTERMSIG(status);
}

}  // namespace besedka::testing
