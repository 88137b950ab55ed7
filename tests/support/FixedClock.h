// A clock that always tells the same date and time, for log records whose lines a test spells
// out.
#pragma once

#include <string>

#include "history/Clock.h"

namespace besedka::testing {

class FixedClock : public Clock {
 public:
  std::string ShortDate() const override { return "05.03.2024"; }
  std::string LongTime() const override { return "14:07:09"; }
};

}  // namespace besedka::testing
