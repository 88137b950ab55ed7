// The wall clock as the dialogue log writes it: the date in the user's short date form and the
// time as hours, minutes and seconds. Tests hand in a fixed clock.
#pragma once

#include <string>

#include "io/WallClock.h"

namespace besedka {

class Clock {
 public:
  virtual ~Clock() = default;
  // Both in code page 1251.
  virtual std::string ShortDate() const = 0;
  virtual std::string LongTime() const = 0;
};

// Formats the local time of `now` with the user's locale (LC_TIME) where it gives the forms.
class SystemClock : public Clock {
 public:
  // The clock keeps `now`, which must outlive it.
  explicit SystemClock(const WallClock& now = SystemWallClock()) : now_(&now) {}
  explicit SystemClock(const WallClock&& now) = delete;
  std::string ShortDate() const override;
  std::string LongTime() const override;

 private:
  const WallClock* now_;
};

}  // namespace besedka
