// The shake's redraw loops end even when the generator never leaves the low range: the window's
// only thread must not hang on a scripted generator that has run out.
#include <gtest/gtest.h>

#include <vector>

#include "appearance/WindowEffects.h"
#include "text/Random.h"

namespace besedka {
namespace {

// Always 0: every draw comes out as 1, below each range the shake draws from.
class StuckRandom : public Random {
 public:
  void Reseed() override {}
  int RandomBelow(int) override { return 0; }
};

class MoveLog : public WindowHost, public CuePlayer {
 public:
  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  void SetLeft(int v) override {
    left = v;
    lefts.push_back(v);
  }
  void SetTop(int v) override {
    top = v;
    tops.push_back(v);
  }
  void SetWidth(int) override {}
  void SetHeight(int) override {}
  void HoldShakeMove(int) override {}
  void SetInputReadOnly(bool) override {}
  void SetTopMenusEnabled(bool) override {}
  void RunExitCommand() override {}
  void StopClosingTimer() override {}
  void Play(Cue) override {}

  int left = 0, top = 0;
  std::vector<int> lefts, tops;
};

TEST(ShakeDrawLimit, AGeneratorStuckBelowEveryRangeTakesTheTopOfEachRange) {
  MoveLog window;
  StuckRandom random;

  ShakeWindow(window, window, random);

  // 250 moves to 105/105, then the rest position.
  std::vector<int> expected(250, 105);
  expected.push_back(98);
  EXPECT_EQ(expected, window.tops);
  expected.back() = 103;
  EXPECT_EQ(expected, window.lefts);
}

}  // namespace
}  // namespace besedka
