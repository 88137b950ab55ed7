// "Now" on the wall clock that stamps files, so that what compares a file's times with the
// present can be tested with a clock of the test's choosing.
#pragma once

#include <cstdint>

namespace besedka {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Nanoseconds since the epoch, from the clock the kernel stamps files with.
  virtual std::int64_t NowNanos() const = 0;
};

// The system's real-time clock; one instance serves the whole program.
const WallClock& SystemWallClock();

}  // namespace besedka
