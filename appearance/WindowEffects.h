// The two animations of the main window: the shake (after start-up, a new dialogue or an undo)
// and the closing animation after a farewell. The core moves the window through a WindowHost and
// asks for sounds through a CuePlayer; the timers that drive the ticks belong to the window.
#pragma once

#include <chrono>

#include "appearance/Cue.h"
#include "text/Random.h"

namespace besedka {

// What the animations need of the main window. Geometry is in screen pixels; a window that
// cannot be made smaller than the platform allows keeps its smallest size when asked for less.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  // The shake's move number `move` (0 for the first) has been made: puts it on the screen at
  // once and returns no earlier than (move + 1) × kShakeMoveTime after the first move was held,
  // letting no other event in meanwhile.
  virtual void HoldShakeMove(int move) = 0;

  virtual void SetInputReadOnly(bool read_only) = 0;
  // The three top menus "&Система", "&Настройки" and "С&правка".
  virtual void SetTopMenusEnabled(bool enabled) = 0;
  // The exit command: appends the log record and closes the program. Throws FileError when the
  // log cannot be read or written; the program then stays open.
  virtual void RunExitCommand() = 0;
  virtual void StopClosingTimer() = 0;
};

// Where every shake leaves the window's top left corner.
inline constexpr int kShakeEndLeft = 103;
inline constexpr int kShakeEndTop = 98;

// How long each move of a shake stands on the screen. A window system moves a window in far
// less; held this long, every move can be seen, and a shake of 125 to 250 moves lasts about
// 0.28 to 0.55 s.
inline constexpr std::chrono::microseconds kShakeMoveTime{2200};
static_assert(125 * kShakeMoveTime >= std::chrono::milliseconds(250) &&
              250 * kShakeMoveTime <= std::chrono::milliseconds(600));

// One whole shake (one tick of the shake timer): 125 to 250 jumps to points with both
// coordinates in 95..105, each held on the screen for its time, then the rest position 103/98.
// Input and menus are locked meanwhile.
// The size is left alone. Switching the shake timer off is the caller's.
void ShakeWindow(WindowHost& window, CuePlayer& cues, Random& random);

// The closing animation: on every tick the window creeps up and left and shrinks; the closing
// cue sounds from the 10th tick on and the 80th tick runs the exit command.
class ClosingAnimation {
 public:
  static constexpr int kExitTick = 80;
  static constexpr int kFirstCueTick = 10;

  // One tick of the closing timer. If the exit command fails, the animation stops for good (the
  // closing timer is switched off, later ticks do nothing) and its FileError propagates, so the
  // caller reports it once and the window stays usable.
  void Tick(WindowHost& window, CuePlayer& cues);

  // The counter the window keeps as its Tag: ticks so far, never reset.
  int tag() const { return tag_; }
  bool stopped() const { return stopped_; }

 private:
  int tag_ = 0;
  bool stopped_ = false;
};

}  // namespace besedka
