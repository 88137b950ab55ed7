// The phrase store's index built on a thread of its own (and, from keys made as the lines were
// read, on helpers of that thread) over lines read a moment ago, so that neither the read nor
// the thread that owns the store builds it. Only the owner's thread calls it; the builder only
// hands back a finished index. The lines must stay unchanged until Take() has returned, so the
// store takes the index over (or walks its lines while the build runs) before any change.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "phrasebase/StoreIndex.h"

namespace besedka {

class BackgroundIndex {
 public:
  // Starts building over `lines`, which `keep` holds, on up to `threads` threads: from their
  // keys (keys[i] those of lines[i]) when given, else from the lines. `discard` (say, the lines
  // the read replaced) is let go on the builder's thread, so the owner does not pay for it.
  // Throws std::system_error when no thread can be started.
  BackgroundIndex(std::shared_ptr<const void> keep, const StoreIndex::Lines& lines,
                  std::vector<StoreIndex::LineKeys> keys, std::shared_ptr<const void> discard,
                  unsigned threads);
  // Waits for the build.
  ~BackgroundIndex();
  BackgroundIndex(const BackgroundIndex&) = delete;
  BackgroundIndex& operator=(const BackgroundIndex&) = delete;

  // Whether Take() would return at once.
  bool Ready() const { return ready_.load(std::memory_order_acquire); }
  // How many lines the index covers: those given at the start.
  int covered() const { return covered_; }

  // Waits for the build and hands the index over. A build that failed (out of memory) gives an
  // empty index, which builds what it needs at its next queries as a fresh one does.
  StoreIndex Take();

 private:
  std::shared_ptr<const void> keep_;
  int covered_;
  StoreIndex index_;
  bool failed_ = false;
  std::atomic<bool> ready_{false};
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace besedka
