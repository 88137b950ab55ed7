// A training run of the window's "Обучить из файла...": Train (ui/console/tool/Train.h), the
// same run as `besedka train`, on a thread of its own under the window's session (which holds the
// folder's lock shared), so that the window's event loop never waits for it. The summary and the
// errors it writes are kept, in Russian; the run can be cancelled between lines, and then writes
// nothing.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "phrasebase/WorkFolder.h"
#include "ui/RussianMessages.h"
#include "ui/console/tool/Train.h"
#include "ui/console/tool/TrainControl.h"

namespace besedka {

class TeachRun {
 public:
  struct Result {
    int status = 0;       // Train's: 0, 1 or kTrainCancelled
    std::string summary;  // what the tool writes on standard output
    std::string errors;   // and on standard error, without "besedka: "
  };

  // Starts the run at once; the caller holds the folder's lock shared for as long as it lasts.
  TeachRun(const WorkFolder& folder, TrainOptions options);
  // Cancels a run still going and waits for it.
  ~TeachRun();
  TeachRun(const TeachRun&) = delete;
  TeachRun& operator=(const TeachRun&) = delete;

  // Where the run stood at its last report.
  TrainProgress Progress() const;
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // Asks the run to stop before its next line.
  void Cancel() { control_.cancel.store(true, std::memory_order_relaxed); }
  // Waits for the run to end (at once after Finished()) and gives its outcome; once.
  Result Take();

 private:
  void Run(WorkFolder folder, TrainOptions options);

  // Made before the thread starts and ended after it was joined.
  std::unique_ptr<RussianMessages> language_;
  TrainControl control_;
  mutable std::mutex progress_mutex_;
  TrainProgress progress_;
  Result result_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace besedka
