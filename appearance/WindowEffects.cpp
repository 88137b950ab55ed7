#include "appearance/WindowEffects.h"

namespace besedka {
namespace {

// A uniform draw from low..high as the program has always made it: 1..high, drawn again while
// below low. As with the idle threshold, a generator that never leaves the range below low (a
// fixed script that has run out) must not hang the only thread: after this many draws the top
// of the range stands, which a uniform generator never comes to in practice.
constexpr int kMostDraws = 1000;

int DrawBetween(Random& random, int low, int high) {
  for (int draw = 0; draw < kMostDraws; ++draw) {
    const int value = random.RandomBelow(high) + 1;
    if (value >= low) return value;
  }
  return high;
}

}  // namespace

void ShakeWindow(WindowHost& window, CuePlayer& cues, Random& random) {
  random.Reseed();
  cues.Play(Cue::kShake);
  window.SetInputReadOnly(true);
  window.SetTopMenusEnabled(false);

  const int moves = DrawBetween(random, 125, 250);
  for (int i = 0; i < moves; ++i) {
    const int x = DrawBetween(random, 95, 105);
    const int y = DrawBetween(random, 95, 105);
    window.SetTop(y);
    window.SetLeft(x);
    window.HoldShakeMove(i);
  }
  window.SetTop(kShakeEndTop);
  window.SetLeft(kShakeEndLeft);

  window.SetInputReadOnly(false);
  window.SetTopMenusEnabled(true);
}

void ClosingAnimation::Tick(WindowHost& window, CuePlayer& cues) {
  if (stopped_) {
    // A tick already queued when the exit failed must not try the exit again.
    window.StopClosingTimer();
    return;
  }
  ++tag_;
  if (tag_ >= kExitTick) {
    try {
      window.RunExitCommand();
    } catch (...) {
      // Retrying on every 1 ms tick would flood the user with the same error; the user can
      // still leave through the menu.
      stopped_ = true;
      window.StopClosingTimer();
      throw;
    }
    window.StopClosingTimer();
  }
  window.SetTop(window.Top() - 2);
  window.SetLeft(window.Left() - 3);
  window.SetWidth(window.Width() - 10);
  window.SetHeight(window.Height() - 8);
  if (tag_ >= kFirstCueTick) cues.Play(Cue::kClose);
}

}  // namespace besedka
