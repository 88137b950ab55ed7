// A wall clock a minute ahead of the system's, for tests of the phrase store's journal: a store
// on it never takes a file for one that may still change within its clock tick, which would have
// its first save rewrite the file whole instead of appending to the journal.
#pragma once

#include <cstdint>

#include "io/WallClock.h"

namespace besedka::testing {

class LateClock : public WallClock {
 public:
  std::int64_t NowNanos() const override { return SystemWallClock().NowNanos() + 60'000'000'000; }
};

inline const LateClock kLateClock;

}  // namespace besedka::testing
