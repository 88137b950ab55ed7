// The phrase store's index built on threads of its own over lines read a moment ago, so that
// neither the read nor the thread that owns the store builds it. The lines must stay unchanged
// until Take() has returned; the store takes the index over before its first search or change.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "phrasebase/StoreIndex.h"

namespace besedka {

class BackgroundIndex {
 public:
  // Starts building over `lines`, which `keep` holds, from their keys, on up to `threads`
  // threads. `discard` (say, the lines
  // the read replaced) is let go on the builder's thread, so the owner does not pay for it.
  BackgroundIndex(std::shared_ptr<const void> keep, const StoreIndex::Lines& lines,
                  std::vector<StoreIndex::LineKeys> keys, std::shared_ptr<const void> discard,
                  unsigned threads);
  // Waits for the build.
  ~BackgroundIndex();
  BackgroundIndex(const BackgroundIndex&) = delete;
  BackgroundIndex& operator=(const BackgroundIndex&) = delete;

  // Waits for the build and hands the index over. A build that failed (out of memory) gives an
  // empty index, which builds what it needs at its next query as a fresh one does.
  StoreIndex Take();

 private:
  std::shared_ptr<const void> keep_;
  StoreIndex index_;
  bool failed_ = false;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace besedka
