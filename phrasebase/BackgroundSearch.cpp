#include "phrasebase/BackgroundSearch.h"

#include <utility>

#include "phrasebase/LineSearch.h"

namespace besedka {

BackgroundSearch::BackgroundSearch(Done done)
    : done_(std::move(done)), thread_([this](std::stop_token quit) { Run(std::move(quit)); }) {}

BackgroundSearch::~BackgroundSearch() {
  {
    const std::lock_guard lock(mutex_);
    ++latest_;
    pending_.reset();
    copy_stop_.request_stop();
    find_stop_.request_stop();
  }
  thread_.request_stop();
  // The thread is joined by its own destructor.
}

std::uint64_t BackgroundSearch::Search(std::shared_ptr<const StoreEntries> entries,
                                       std::string text) {
  // No entries still names a search: it finds nothing, and is handed on so.
  if (!entries) entries = std::make_shared<const StoreEntries>(std::vector<std::string>{});
  const std::lock_guard lock(mutex_);
  Ask(Request{0, std::move(entries), std::move(text), false});
  return latest_;
}

void BackgroundSearch::Prepare(std::shared_ptr<const StoreEntries> entries) {
  if (!entries) return Cancel();
  const std::lock_guard lock(mutex_);
  Ask(Request{0, std::move(entries), {}, true});
}

void BackgroundSearch::Cancel() {
  const std::lock_guard lock(mutex_);
  ++latest_;
  pending_.reset();
  find_stop_.request_stop();
  changed_.notify_all();
}

void BackgroundSearch::Drop() {
  const std::lock_guard lock(mutex_);
  Ask(Request{0, nullptr, {}, false});
}

void BackgroundSearch::Ask(Request request) {
  request.ticket = ++latest_;
  // A copy of the same entries half made is what the new request needs too.
  if (request.entries.get() != in_hand_entries_) copy_stop_.request_stop();
  find_stop_.request_stop();
  pending_ = std::move(request);
  changed_.notify_all();
}

void BackgroundSearch::Wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !pending_ && !busy_; });
}

void BackgroundSearch::Run(std::stop_token quit) {
  LineSearch search;
  // Which entries the searched copy was made of; only compared, never read.
  std::weak_ptr<const StoreEntries> searched;
  for (;;) {
    Request request;
    std::stop_token copy_stop;
    std::stop_token find_stop;
    {
      std::unique_lock lock(mutex_);
      if (!changed_.wait(lock, quit, [this] { return pending_.has_value(); })) return;
      request = std::move(*pending_);
      pending_.reset();
      busy_ = true;
      in_hand_entries_ = request.entries.get();
      copy_stop_ = std::stop_source();
      find_stop_ = std::stop_source();
      copy_stop = copy_stop_.get_token();
      find_stop = find_stop_.get_token();
    }
    std::optional<std::vector<std::uint32_t>> rows;
    if (!request.entries) {
      search = LineSearch();
      searched.reset();
    } else {
      bool ready = searched.lock() == request.entries;
      if (!ready) {
        // A copy given up half made holds nothing to search.
        searched.reset();
        const StoreEntries& entries = *request.entries;
        ready = search.Reset(
            entries.size(), [&entries](std::size_t i) -> const std::string& { return entries[i]; },
            1, true, copy_stop);
        if (ready) searched = request.entries;
      }
      if (ready && !request.prepare) rows = search.Find(request.text, find_stop);
    }
    const std::lock_guard lock(mutex_);
    busy_ = false;
    in_hand_entries_ = nullptr;
    // Handed on under the lock, so that once Search() or Cancel() has returned no older result
    // can follow.
    if (rows && request.ticket == latest_) {
      done_(Result{request.ticket, std::move(request.entries), std::move(*rows)});
    }
    // The entries are let go here, under the lock, unless handed on: the owner's next change of
    // the store is ordered after this thread's last read of them.
    request.entries.reset();
    changed_.notify_all();
  }
}

}  // namespace besedka
