// What a window opened over the main window (the Editor, the About window, the phrase store
// window) asks of it: while the window is open the main window is disabled and its state poller
// stopped, the poller first; when it closes both are given back.
#pragma once

namespace besedka {

class AuxiliaryWindowOwner {
 public:
  virtual void StopPoller() = 0;
  virtual void StartPoller() = 0;
  virtual void DisableMainWindow() = 0;
  virtual void EnableMainWindow() = 0;

 protected:
  ~AuxiliaryWindowOwner() = default;
};

}  // namespace besedka
