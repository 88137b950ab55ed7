// Whole-file saves written by a thread of their own, so that the thread that asks for a save (the
// window's) goes on at once. Saves are keyed by path: a save asked for while an earlier one of the
// same path still waits its turn replaces it, so the disk gets the final content once. A reader
// calls Wait(path) before it reads the file and then sees exactly what the saves asked for so far
// left; a save that failed left the old file, as a failed save made in place would.
#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "io/FileError.h"

namespace besedka {

class BackgroundSaves {
 public:
  // The whole save of one file, run on the writer's thread: it writes atomically or throws
  // FileError, leaving the old file as it was.
  using Write = std::function<void()>;

  BackgroundSaves();
  // Waits for every save asked for, then ends the thread.
  ~BackgroundSaves();
  BackgroundSaves(const BackgroundSaves&) = delete;
  BackgroundSaves& operator=(const BackgroundSaves&) = delete;

  // Queues the save of `path`; one still queued for the same path is dropped in its favour.
  void Save(const std::filesystem::path& path, Write write);
  // Queues other work on what is held of `path` (say, indexing it): waited for as a save is,
  // dropping nothing and with no outcome.
  void Prepare(const std::filesystem::path& path, Write work);
  // Returns once no save of `path` is queued or being written.
  void Wait(const std::filesystem::path& path);
  // Returns once every save asked for so far has ended.
  void WaitAll();
  // Whether a save is queued or being written.
  bool Busy() const;

  // How one save ended: the file, and the FileError of a failure or nothing for a success.
  struct Outcome {
    std::filesystem::path path;
    std::optional<FileError> failure;
  };
  // The outcome of each save ended since the last call, in the order they ended. Each is handed
  // out once.
  std::vector<Outcome> TakeOutcomes();
  // Called on the writer's thread after each save has ended (say, to have the window's thread
  // take the outcomes); it must not call back into this object. Once this returns, the listener
  // it replaced is not called any more. Empty: nobody is told.
  void SetListener(std::function<void()> listener);

 private:
  struct Job {
    std::filesystem::path path;
    Write write;
    bool save = true;
  };

  void Run();
  bool Pending(const std::filesystem::path& path) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::optional<std::filesystem::path> writing_;  // the path being written now
  std::vector<Outcome> outcomes_;
  std::function<void()> listener_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace besedka
