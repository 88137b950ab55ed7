// The terminal chat's wait for a line beside the descriptors it watches: a watched one's work runs
// as soon as it can be read, between the lines, and a request to stop ends the lines as the end
// of input does, the lines read before it still handed out and a line not yet ended dropped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ui/console/IdleSchedule.h"
#include "ui/console/PipeLineReader.h"

namespace besedka {
namespace {

using namespace std::chrono_literals;

class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    for (const int fd : ends_) {
      if (fd >= 0) close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return ends_[0]; }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(ends_[1], bytes.data(), bytes.size()));
  }
  std::string Drain() const {
    char buffer[64];
    const ssize_t got = read(ends_[0], buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
  }

 private:
  int ends_[2] = {-1, -1};
};

TEST(InputWait, AWatchedDescriptorsWorkRunsWhileTheLineIsAwaitedAndTheLineStillComes) {
  Pipe input;
  Pipe wake;
  std::vector<std::string> woken;
  // The line is typed a few ticks into the wait, after the wake-up has come.
  int ticks = 0;
  IdleSchedule idle(1ms, [&] {
    if (++ticks == 5) input.Write("привет\n");
  });
  idle.Watch(wake.read_end(), [&] { woken.push_back(wake.Drain()); });
  PipeLineReader reader(input.read_end());

  wake.Write("!");
  EXPECT_EQ(std::optional<std::string>("привет"), reader.ReadLine(idle));
  EXPECT_EQ(std::vector<std::string>{"!"}, woken);

  input.Write("дальше\n");
  EXPECT_EQ(std::optional<std::string>("дальше"), reader.ReadLine(idle));
  EXPECT_EQ(std::vector<std::string>{"!"}, woken) << "nothing more to wake for";
}

TEST(InputWait, ARequestToStopEndsTheLinesAfterThoseAlreadyRead) {
  Pipe input;
  Pipe stop;
  IdleSchedule idle(1h, [] {});
  idle.EndOn(stop.read_end());
  PipeLineReader reader(input.read_end());

  input.Write("первая\nвторая\nнедописан");
  EXPECT_EQ(std::optional<std::string>("первая"), reader.ReadLine(idle));
  stop.Write("x");
  EXPECT_EQ(std::optional<std::string>("вторая"), reader.ReadLine(idle));
  EXPECT_EQ(std::nullopt, reader.ReadLine(idle)) << "the unfinished line is not sent";
  EXPECT_EQ(std::nullopt, reader.ReadLine(idle));
}

TEST(InputWait, WithoutARequestToStopTheEndOfInputStillSendsTheUnfinishedLine) {
  Pipe stop;
  IdleSchedule idle(1h, [] {});
  idle.EndOn(stop.read_end());
  int fds[2];
  ASSERT_EQ(0, pipe2(fds, O_CLOEXEC));
  PipeLineReader reader(fds[0]);
  ASSERT_EQ(4, write(fds[1], "last", 4));
  close(fds[1]);
  EXPECT_EQ(std::optional<std::string>("last"), reader.ReadLine(idle));
  EXPECT_EQ(std::nullopt, reader.ReadLine(idle));
  close(fds[0]);
}

}  // namespace
}  // namespace besedka
