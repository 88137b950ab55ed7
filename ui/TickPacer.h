// Paces a 1 ms timer whose ticks often find nothing to do (the state poller, the input guard):
// while ticks do work, or right after anything changes that may give them work, the timer ticks
// every millisecond; after a run of idle ticks it backs off to a coarse period, so that an idle
// window does not burn the processor. An idle tick changes nothing, so skipping some of them
// cannot be seen; a change wakes the timer at once. A stopped timer stays stopped.
#pragma once

class QTimer;

namespace besedka {

class TickPacer {
 public:
  static constexpr int kFastMs = 1;
  static constexpr int kIdleMs = 25;
  static constexpr int kIdleTicksBeforeBackOff = 20;

  // At the end of every tick of the timer: whether the tick changed anything.
  void TickDone(QTimer& timer, bool worked);
  // Something the ticks depend on has changed: tick every millisecond again.
  void Wake(QTimer& timer);

 private:
  int idle_ticks_ = 0;
};

}  // namespace besedka
