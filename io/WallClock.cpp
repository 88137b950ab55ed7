/*
 * Reads the real-time clock as one nanosecond count, through a single static object created on
 * first use and shared by callers.
 */
#include "io/WallClock.h"

#include <ctime>

namespace besedka {
namespace {

class RealTimeClock : public WallClock {
 public:
  std::int64_t NowNanos() const override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
  }
};

}  // namespace

const WallClock& SystemWallClock() {
  static const RealTimeClock clock;
  return clock;
}

}  // namespace besedka
