#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "appearance/WindowEffects.h"
#include "io/FileError.h"
#include "support/ExpectFileError.h"
#include "text/Random.h"

namespace besedka {
namespace {

// Records every request in one log, so tests can check the order of moves, locks and sounds.
class FakeWindow : public WindowHost, public CuePlayer {
 public:
  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  void SetLeft(int v) override {
    left = v;
    log.push_back("left " + std::to_string(v));
  }
  void SetTop(int v) override {
    top = v;
    log.push_back("top " + std::to_string(v));
  }
  // Like a real window, never smaller than the platform's smallest size.
  void SetWidth(int v) override { width = std::max(v, min_width); }
  void SetHeight(int v) override { height = std::max(v, min_height); }
  void HoldShakeMove(int move) override { log.push_back("hold " + std::to_string(move)); }
  void SetInputReadOnly(bool read_only) override {
    log.push_back(read_only ? "input read-only" : "input editable");
  }
  void SetTopMenusEnabled(bool enabled) override {
    log.push_back(enabled ? "menus enabled" : "menus disabled");
  }
  void RunExitCommand() override {
    log.push_back("exit");
    ++exits;
    if (exit_fails) throw FileError::CannotOpen("Base/Log.Lorvan");
  }
  void StopClosingTimer() override { log.push_back("timer off"); }
  void Play(Cue cue) override {
    log.push_back(cue == Cue::kShake   ? "cue shake"
                  : cue == Cue::kClose ? "cue close"
                                       : "cue other");
  }

  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }

  int left = 300, top = 200, width = 1000, height = 800;
  int min_width = 0, min_height = 0;
  bool exit_fails = false;
  int exits = 0;
  std::vector<std::string> log;
};

// Hands out exactly the listed values and fails the test loudly when asked for one more, so a
// redraw loop that never ends shows up as an error instead of a hang.
class ListRandom : public Random {
 public:
  ListRandom(std::vector<std::string>& log, std::vector<int> values)
      : log_(log), values_(values.begin(), values.end()) {}
  void Reseed() override { log_.push_back("reseed"); }
  int RandomBelow(int n) override {
    requests.push_back(n);
    if (values_.empty()) throw std::logic_error("random values exhausted");
    const int v = values_.front();
    values_.pop_front();
    if (v < 0 || v >= n) throw std::logic_error("scripted value out of range");
    return v;
  }
  bool exhausted() const { return values_.empty(); }
  std::vector<int> requests;

 private:
  std::vector<std::string>& log_;
  std::deque<int> values_;
};

TEST(ShakeWindow, RedrawsLowValuesAndMovesTopThenLeftInOrder) {
  FakeWindow window;
  // Move count: 1 and 124 are below 125 and drawn again; 125 stands.
  std::vector<int> values = {0, 123, 124};
  std::vector<std::string> expected = {"reseed", "cue shake", "input read-only", "menus disabled"};
  for (int i = 0; i < 125; ++i) {
    const int x = 95 + i % 11;
    const int y = 105 - (i * 3) % 11;
    // Each coordinate first comes out below 95 (1 and 94) and is drawn again.
    values.insert(values.end(), {0, 93, x - 1, 93, y - 1});
    expected.push_back("top " + std::to_string(y));
    expected.push_back("left " + std::to_string(x));
    // Each jump is held on the screen before the next one.
    expected.push_back("hold " + std::to_string(i));
  }
  expected.insert(expected.end(), {"top 98", "left 103", "input editable", "menus enabled"});
  ListRandom random(window.log, values);

  ShakeWindow(window, window, random);

  EXPECT_EQ(expected, window.log);
  EXPECT_TRUE(random.exhausted());
  ASSERT_EQ(values.size(), random.requests.size());
  EXPECT_EQ((std::vector<int>{250, 250, 250, 105, 105}),
            std::vector<int>(random.requests.begin(), random.requests.begin() + 5));
}

TEST(ShakeWindow, TheLargestDrawMakes250Moves) {
  FakeWindow window;
  std::vector<int> values = {249};
  for (int i = 0; i < 250; ++i) values.insert(values.end(), {104, 94});
  ListRandom random(window.log, values);

  ShakeWindow(window, window, random);

  EXPECT_EQ(250, window.Count("top 95"));
  EXPECT_EQ(250, window.Count("left 105"));
  EXPECT_EQ(1, window.Count("top 98"));
  EXPECT_EQ(1, window.Count("left 103"));
}

// With the program's own generator: wherever the window stood, every shake stays in bounds and
// ends at 103/98 with its size unchanged.
TEST(ShakeWindow, RealDrawsStayInBoundsAndEndAtTheRestPosition) {
  ClockRandom random;
  for (int run = 0; run < 20; ++run) {
    FakeWindow window;
    window.left = -50 + 40 * run;
    window.top = 900 - 30 * run;
    window.width = 500 + run;
    window.height = 300 + run;

    ShakeWindow(window, window, random);

    EXPECT_EQ(103, window.left);
    EXPECT_EQ(98, window.top);
    EXPECT_EQ(500 + run, window.width);
    EXPECT_EQ(300 + run, window.height);

    int moves = 0;
    for (const auto& entry : window.log) {
      const bool is_top = entry.rfind("top ", 0) == 0;
      if (!is_top && entry.rfind("left ", 0) != 0) continue;
      const int v = std::stoi(entry.substr(entry.find(' ') + 1));
      EXPECT_GE(v, 95) << entry;
      EXPECT_LE(v, 105) << entry;
      if (is_top) ++moves;
    }
    --moves;  // the final move to the rest position
    EXPECT_GE(moves, 125);
    EXPECT_LE(moves, 250);
  }
}

struct ClosingCase {
  int ticks;
  int close_cues;
};

void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.ticks << " ticks"; }

class ClosingGeometry : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingGeometry, CreepsUpAndLeftAndShrinksEveryTick) {
  FakeWindow window;
  ClosingAnimation closing;
  const int k = GetParam().ticks;
  for (int i = 0; i < k; ++i) closing.Tick(window, window);

  EXPECT_EQ(k, closing.tag());
  EXPECT_EQ(200 - 2 * k, window.top);
  EXPECT_EQ(300 - 3 * k, window.left);
  EXPECT_EQ(1000 - 10 * k, window.width);
  EXPECT_EQ(800 - 8 * k, window.height);
  EXPECT_EQ(GetParam().close_cues, window.Count("cue close"));
  EXPECT_EQ(0, window.exits);
  EXPECT_EQ(0, window.Count("timer off"));
}

INSTANTIATE_TEST_SUITE_P(Ticks, ClosingGeometry,
                         ::testing::Values(ClosingCase{1, 0}, ClosingCase{9, 0}, ClosingCase{10, 1},
                                           ClosingCase{11, 2}, ClosingCase{79, 70}));

TEST(ClosingAnimation, TheEightiethTickExitsThenStopsTheTimerThenMoves) {
  FakeWindow window;
  ClosingAnimation closing;
  for (int i = 0; i < 79; ++i) closing.Tick(window, window);
  window.log.clear();

  closing.Tick(window, window);

  EXPECT_EQ((std::vector<std::string>{"exit", "timer off", "top 40", "left 60", "cue close"}),
            window.log);
  EXPECT_EQ(1, window.exits);
  EXPECT_EQ(80, closing.tag());
  EXPECT_FALSE(closing.stopped());
}

TEST(ClosingAnimation, AFailedExitStopsTheAnimationAndIsReportedOnce) {
  FakeWindow window;
  window.exit_fails = true;
  ClosingAnimation closing;
  for (int i = 0; i < 79; ++i) closing.Tick(window, window);
  window.log.clear();

  EXPECT_FILE_ERROR(closing.Tick(window, window), kCannotOpen, "Base/Log.Lorvan");
  EXPECT_EQ((std::vector<std::string>{"exit", "timer off"}), window.log);
  EXPECT_TRUE(closing.stopped());

  // A tick that was already on its way does not try again, nor move, nor sound.
  window.log.clear();
  EXPECT_NO_THROW(closing.Tick(window, window));
  EXPECT_EQ((std::vector<std::string>{"timer off"}), window.log);
  EXPECT_EQ(1, window.exits);
  EXPECT_EQ(80, closing.tag());
  EXPECT_EQ(200 - 2 * 79, window.top);
  EXPECT_EQ(1000 - 10 * 79, window.width);
}

TEST(ClosingAnimation, AtTheSmallestSizeTheWindowStillMoves) {
  FakeWindow window;
  window.min_width = 500;
  window.min_height = 450;
  ClosingAnimation closing;
  for (int i = 0; i < 60; ++i) closing.Tick(window, window);

  EXPECT_EQ(500, window.width);
  EXPECT_EQ(450, window.height);
  EXPECT_EQ(200 - 2 * 60, window.top);
  EXPECT_EQ(300 - 3 * 60, window.left);
}

// A new dialogue during the closing animation shakes the window back to 103/98; the animation
// goes on from there with the size it had reached.
TEST(ClosingAnimation, GoesOnFromWhereAShakeLeftTheWindow) {
  FakeWindow window;
  ClosingAnimation closing;
  for (int i = 0; i < 5; ++i) closing.Tick(window, window);
  ClockRandom random;
  ShakeWindow(window, window, random);

  closing.Tick(window, window);

  EXPECT_EQ(98 - 2, window.top);
  EXPECT_EQ(103 - 3, window.left);
  EXPECT_EQ(1000 - 60, window.width);
  EXPECT_EQ(800 - 48, window.height);
  EXPECT_EQ(6, closing.tag());
}

}  // namespace
}  // namespace besedka
