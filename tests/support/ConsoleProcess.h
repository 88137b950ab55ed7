// The real program as a separate process: `besedka --console` started in a working folder, fed
// line by line through a pipe while its output and errors are read back, so that a test can act
// between two turns (remove a file, start a second copy). Optionally the process runs as the
// unprivileged user `nobody` (when the test runs as root, so that file permissions bind it) or
// with a limit on the size of the files it writes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace besedka::testing {

class ConsoleProcess {
 public:
  struct Options {
    // NAME=value words over the defaults: no idle ticks within an hour, every draw 0.
    std::vector<std::string> environment;
    bool as_nobody = false;                // only when the test runs as root
    std::optional<off_t> file_size_limit;  // RLIMIT_FSIZE, in bytes
  };

  // What one line of input brought: a reply on the output, or an error, each without its break.
  struct Answer {
    std::optional<std::string> reply;
    std::optional<std::string> error;
  };

  ConsoleProcess(const std::filesystem::path& workdir, Options options);
  explicit ConsoleProcess(const std::filesystem::path& workdir)
      : ConsoleProcess(workdir, Options{}) {}
  ~ConsoleProcess();
  ConsoleProcess(const ConsoleProcess&) = delete;
  ConsoleProcess& operator=(const ConsoleProcess&) = delete;

  // Waits for the loading step's report; returns its lines (errors included).
  std::vector<std::string> Loaded();
  // Sends one line (UTF-8) and waits for the one line it brings on the output or the errors.
  Answer Say(std::string_view utf8_line);
  // Sends a line without waiting.
  void Send(std::string_view utf8_line);
  // Waits for `count` more lines on the output and the errors together and hands them out in
  // the order of the streams: "reply: ..." for the output, "error: ..." for the errors.
  std::vector<std::string> Collect(std::size_t count);
  // Closes the input (the end of input ends the chat), waits for the exit and reads everything
  // left; returns the exit status, or 128 + the signal that ended it.
  int Finish();

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  pid_t pid() const { return pid_; }

  // Whether the test runs as root (and so needs `nobody` for permissions to bind).
  static bool RunningAsRoot();
  // Hands the folder and everything in it to `nobody`, so that a process run as nobody meets the
  // permission bits as their owner. Only as root.
  static void GiveToNobody(const std::filesystem::path& folder);

 private:
  // Reads what is there, waiting at most `wait`; false once both streams have ended.
  bool Pump(std::chrono::milliseconds wait);
  std::size_t Lines(const std::string& text) const;

  pid_t pid_ = -1;
  int in_ = -1, out_fd_ = -1, err_fd_ = -1;
  std::string out_, err_;
  std::size_t out_taken_ = 0, err_taken_ = 0;  // lines already handed out
};

}  // namespace besedka::testing
