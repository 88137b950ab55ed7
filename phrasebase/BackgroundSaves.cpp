/*
 * Runs queued jobs one at a time, in order, on a single thread. Callers add to queue_ under
 * mutex_; Run takes the front job, marks its path in writing_, runs it unlocked, then records a
 * save's outcome and calls the listener. One condition variable, changed_, serves both the worker
 * waiting for jobs and the callers waiting for them to end, hence notify_all throughout.
 */
#include "phrasebase/BackgroundSaves.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace besedka {

BackgroundSaves::BackgroundSaves() : thread_([this] { Run(); }) {}

BackgroundSaves::~BackgroundSaves() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundSaves::Save(const std::filesystem::path& path, Write write) {
  {
    std::lock_guard lock(mutex_);
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [&path](const Job& job) {
      return job.save && job.path == path;
    });
    if (queued != queue_.end()) {
      // The newer content takes the older save's place in the queue: with saves of A and B
      // waiting, saving A again still writes A first. A job already running has left the queue, so
      // it is not replaced.
      queued->write = std::move(write);
    } else {
      queue_.push_back(Job{path, std::move(write)});
    }
  }
  changed_.notify_all();
}

void BackgroundSaves::Prepare(const std::filesystem::path& path, Write work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Job{path, std::move(work), false});
  }
  changed_.notify_all();
}

// Reads queue_ and writing_ without locking, so the caller must hold mutex_. An empty writing_
// equals no path.
bool BackgroundSaves::Pending(const std::filesystem::path& path) const {
  if (writing_ == path) return true;
  return std::any_of(queue_.begin(), queue_.end(),
                     [&path](const Job& job) { return job.path == path; });
}

void BackgroundSaves::Wait(const std::filesystem::path& path) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !Pending(path); });
}

void BackgroundSaves::WaitAll() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

bool BackgroundSaves::Busy() const {
  std::lock_guard lock(mutex_);
  return !queue_.empty() || writing_;
}

std::vector<BackgroundSaves::Outcome> BackgroundSaves::TakeOutcomes() {
  std::lock_guard lock(mutex_);
  return std::exchange(outcomes_, {});
}

void BackgroundSaves::SetListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void BackgroundSaves::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // An empty queue here means stopping_ is set; jobs still queued would be run first.
    if (queue_.empty()) return;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Copied, not moved, since the handlers below need job.path to name the file.
    writing_ = job.path;
    lock.unlock();

    std::optional<FileError> failure;
    try {
      job.write();
    } catch (const FileError& error) {
      failure = error;
    } catch (const std::system_error& error) {
      failure = FileError::CannotCreate(job.path, error.code());
    } catch (const std::bad_alloc&) {
      // Anything but a file's failure still must not end the thread silently, and it leaves the
      // old file as a failed write does.
      failure =
          FileError::CannotCreate(job.path, std::make_error_code(std::errc::not_enough_memory));
    } catch (const std::exception&) {
      failure = FileError::CannotCreate(job.path);
    }
    // The content may be large: let it go before waking anyone.
    job.write = nullptr;

    lock.lock();
    // Stored before writing_ is cleared, under the same lock, so whoever Wait() releases finds the
    // outcome already there.
    if (job.save) outcomes_.push_back(Outcome{std::move(job.path), std::move(failure)});
    writing_.reset();
    // Under the lock, so that once SetListener() has replaced it no call of the old one runs.
    if (listener_) listener_();
    changed_.notify_all();
  }
}

}  // namespace besedka
