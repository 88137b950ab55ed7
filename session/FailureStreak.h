// Keeps a task that fails again and again (a timer tick, say) from reporting every failure: the
// first failure of a streak is to be reported to the user, the rest only logged, until a success
// ends the streak.
#pragma once

#include <filesystem>
#include <map>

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

// A streak for each file, for saves of several files that can fail together (a full disk fails
// the phrase store and the fallback file alike): each file that fails is told once per streak of
// its own, so one file's failure never hides another's.
class FileFailureStreaks {
 public:
  FailureStreak& Of(const std::filesystem::path& file) { return streaks_[file]; }

 private:
  std::map<std::filesystem::path, FailureStreak> streaks_;
};

}  // namespace besedka
