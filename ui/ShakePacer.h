// Paces the moves of a window shake so that each one is seen: a move is put on the screen at
// once and the shake goes on only when the move's time is up (kShakeMoveTime after the one
// before, counted from the first move, so that a slow move does not push every later one back).
// It waits without running the event loop: the shake stays one tick that no other event enters.
#pragma once

#include <chrono>
#include <functional>

namespace besedka {

class ShakePacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // What tells the time and what waits; the steady clock and a sleep unless a test says otherwise.
  struct Timing {
    std::function<TimePoint()> now;
    std::function<void(TimePoint)> sleep_until;
  };

  ShakePacer();
  explicit ShakePacer(Timing timing);

  // The move number `move` of a shake (0 for the first, which starts the shake's clock) has been
  // made: sends it to the display and waits for its time to be up.
  void Hold(int move);

 private:
  Timing timing_;
  TimePoint start_{};
};

}  // namespace besedka
