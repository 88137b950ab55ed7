// The terminal chat's idle timer while it waits for input: the tick runs every period on the
// chat's one thread, between reads, and a tick missed during a long stall is not made up for.
#pragma once

#include <chrono>
#include <functional>

namespace besedka {

class IdleSchedule {
 public:
  IdleSchedule(std::chrono::milliseconds period, std::function<void()> tick);

  // Runs the tick if it is due; returns the milliseconds until the next one is.
  int RunDue();

 private:
  using SteadyClock = std::chrono::steady_clock;

  std::chrono::milliseconds period_;
  std::function<void()> tick_;
  SteadyClock::time_point next_;
};

// Waits until `fd` can be read, running the ticks that fall due meanwhile, each followed by
// `after_tick` when given. Throws InputError when the wait fails.
void WaitForInput(int fd, IdleSchedule& schedule, const std::function<void()>& after_tick = {});

}  // namespace besedka
