#include "ui/ShakePacer.h"

#include <thread>

#include "appearance/WindowEffects.h"

namespace besedka {

ShakePacer::ShakePacer()
    : ShakePacer(Timing{[] { return std::chrono::steady_clock::now(); },
                        [](TimePoint until) { std::this_thread::sleep_until(until); }}) {}

ShakePacer::ShakePacer(Timing timing) : timing_(std::move(timing)) {}

void ShakePacer::Hold(int move) {
  if (move == 0) start_ = timing_.now();
  // A move of a shown window goes to the display with its request (the X11 platform writes each
  // geometry request out at once); waiting here lets the display show it.
  timing_.sleep_until(start_ + (move + 1) * kShakeMoveTime);
}

}  // namespace besedka
