// What a caller of Train that is not the terminal (the window's "Обучить из файла...") hands it:
// a report of where the run stands, a way to stop it, and whether the caller, a chat, already
// holds the folder's lock shared. The run reads and writes the fields from its own thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace besedka {

// Where a run stands: lines read of all (`total` 0 while unknown: a pipe), turns taken and the
// seconds since the first line.
struct TrainProgress {
  std::size_t lines = 0;
  std::size_t total = 0;
  std::size_t turns = 0;
  double seconds = 0;
};

struct TrainControl {
  // Called on the run's thread: before the first line, at most ten times a second while the
  // lines are sent, and once after the last.
  std::function<void(const TrainProgress&)> progress;
  // Checked between lines: once set, the run stops without writing anything and Train returns
  // kTrainCancelled.
  std::atomic<bool> cancel{false};
  // The caller is a chat over the same folder and holds its lock shared (session/BaseLock): the
  // run takes no lock of its own, which that share would refuse, and the chat's start already
  // finished any unfinished write.
  bool chat_holds_lock = false;
};

// Train's status for a run stopped through TrainControl::cancel.
inline constexpr int kTrainCancelled = 3;

}  // namespace besedka
