// Keeps a task that fails again and again (a timer tick, say) from reporting every failure: the
// first failure of a streak is to be reported to the user, the rest only logged, until a success
// ends the streak.
#pragma once

namespace besedka {

class FailureStreak {
 public:
  // Call on a failure: true when this failure starts a streak and should be shown.
  bool Failed() {
    const bool first = !failing_;
    failing_ = true;
    return first;
  }
  void Succeeded() { failing_ = false; }
  bool failing() const { return failing_; }

 private:
  bool failing_ = false;
};

}  // namespace besedka
