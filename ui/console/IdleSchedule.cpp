/*
 * Keeps the deadline of a periodic tick and waits in poll for input, a stop request or other
 * watched descriptors. Each round of WaitForInput runs a due tick and then sleeps no longer than
 * RunDue allows, so ticks and callbacks share the calling thread.
 */
#include "ui/console/IdleSchedule.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "ui/console/LineReader.h"
#include "ui/console/Translation.h"

namespace besedka {

IdleSchedule::IdleSchedule(std::chrono::milliseconds period, std::function<void()> tick)
    : period_(period), tick_(std::move(tick)), next_(SteadyClock::now() + period) {}

int IdleSchedule::RunDue() {
  const auto now = SteadyClock::now();
  if (now >= next_) {
    tick_();
    next_ += period_;
    // With a period of 1000 and a tick due at 5000, running at 5200 sets 6000, but running at 7300
    // sets 8300.
    if (next_ <= now) next_ = now + period_;
  }
  // The clock is read again because the tick takes time. Rounding up avoids waking just early, and
  // a negative wait would make poll block without limit.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ - SteadyClock::now());
  return static_cast<int>(std::clamp<long long>(wait.count(), 0, std::numeric_limits<int>::max()));
}

void IdleSchedule::Watch(int fd, std::function<void()> on_readable) {
  if (fd >= 0) watched_.emplace_back(fd, std::move(on_readable));
}

bool WaitForInput(int fd, IdleSchedule& schedule, const std::function<void()>& after_tick) {
  // The input first, the end request next, then the watched ones; poll leaves out a negative one.
  std::vector<pollfd> polled{{.fd = fd, .events = POLLIN, .revents = 0},
                             {.fd = schedule.end_fd(), .events = POLLIN, .revents = 0}};
  for (const auto& [watched, on_readable] : schedule.watched()) {
    polled.push_back({.fd = watched, .events = POLLIN, .revents = 0});
  }
  for (;;) {
    const int wait = schedule.RunDue();
    if (after_tick) after_tick();
    for (pollfd& entry : polled) entry.revents = 0;
    const int ready = poll(polled.data(), polled.size(), wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw InputError(Tr("cannot wait for input"), errno);
    }
    // Asked to stop: what was read is answered, and the input ends here.
    if (polled[1].revents != 0) return false;
    for (size_t i = 2; i < polled.size(); ++i) {
      if (polled[i].revents != 0) schedule.watched()[i - 2].second();
    }
    if (polled[0].revents != 0) return true;
  }
}

}  // namespace besedka
