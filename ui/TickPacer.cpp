#include "ui/TickPacer.h"

#include <QTimer>

namespace besedka {

void TickPacer::TickDone(QTimer& timer, bool worked) {
  if (worked) {
    Wake(timer);
    return;
  }
  if (idle_ticks_ < kIdleTicksBeforeBackOff) ++idle_ticks_;
  if (idle_ticks_ == kIdleTicksBeforeBackOff && timer.isActive() && timer.interval() != kIdleMs) {
    timer.setInterval(kIdleMs);
  }
}

void TickPacer::Wake(QTimer& timer) {
  idle_ticks_ = 0;
  // Restarts a running timer with the short period; a stopped one only keeps it for its start.
  if (timer.interval() != kFastMs) timer.setInterval(kFastMs);
}

}  // namespace besedka
