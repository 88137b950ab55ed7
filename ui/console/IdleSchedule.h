// The terminal chat's idle timer while it waits for input: the tick runs every period on the
// chat's one thread, between reads, and a tick missed during a long stall is not made up for.
// Beside the input, the wait watches the descriptors the chat names: one that tells of ended
// saves, one that asks the chat to stop.
#pragma once

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace besedka {

class IdleSchedule {
 public:
  IdleSchedule(std::chrono::milliseconds period, std::function<void()> tick);

  // Runs the tick if it is due; returns the milliseconds until the next one is.
  int RunDue();

  // While the input is waited for, `on_readable` runs on this thread whenever `fd` can be read;
  // it must read what is there. A negative `fd` is left alone.
  void Watch(int fd, std::function<void()> on_readable);
  // A byte readable on `fd` ends the waits for input as the end of input does; -1: none.
  void EndOn(int fd) { end_fd_ = fd; }
  int end_fd() const { return end_fd_; }
  const std::vector<std::pair<int, std::function<void()>>>& watched() const { return watched_; }

 private:
  using SteadyClock = std::chrono::steady_clock;

  std::chrono::milliseconds period_;
  std::function<void()> tick_;
  SteadyClock::time_point next_;
  std::vector<std::pair<int, std::function<void()>>> watched_;
  int end_fd_ = -1;
};

// Waits until `fd` can be read, running the ticks that fall due meanwhile, each followed by
// `after_tick` when given, and the watched descriptors' work. Returns true once `fd` can be read,
// false when the schedule's end descriptor asks to stop. Throws InputError when the wait fails.
bool WaitForInput(int fd, IdleSchedule& schedule, const std::function<void()>& after_tick = {});

}  // namespace besedka
