#include "ui/console/IdleSchedule.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "ui/console/LineReader.h"

namespace besedka {

IdleSchedule::IdleSchedule(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), next_(SteadyClock::now() + period) {}

int IdleSchedule::RunDue() {
  const auto now = SteadyClock::now();
  if (now >= next_) {
    tick_();
    next_ += period_;
    if (next_ <= now) next_ = now + period_;
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ - SteadyClock::now());
  return static_cast<int>(std::clamp<long long>(wait.count(), 0, std::numeric_limits<int>::max()));
}

void WaitForInput(int fd, IdleSchedule& schedule, const std::function<void()>& after_tick) {
  for (;;) {
    const int wait = schedule.RunDue();
    if (after_tick) after_tick();
    pollfd watched{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = poll(&watched, 1, wait);
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) throw InputError("cannot wait for input", errno);
  }
}

}  // namespace besedka
