/*
 * Builds the index on a thread started by the constructor, which alone touches index_ and failed_
 * until it ends. Take() joins that thread before reading either, so neither needs a lock.
 */
#include "phrasebase/BackgroundIndex.h"

#include <utility>

namespace besedka {

BackgroundIndex::BackgroundIndex(std::shared_ptr<const void> keep, const StoreIndex::Lines& lines,
                                 std::vector<StoreIndex::LineKeys> keys,
                                 std::shared_ptr<const void> discard, unsigned threads)
    : keep_(std::move(keep)),
      covered_(static_cast<int>(lines.size())),
      thread_(
          [this, &lines, keys = std::move(keys), discard = std::move(discard), threads]() mutable {
            discard.reset();
            try {
              if (keys.empty()) {
                index_.BuildAll(lines);
              } else {
                index_.BuildAll(lines, keys, threads);
              }
            } catch (...) {
              // An exception that left the thread's function would end the program, so it becomes
              // a flag for Take().
              failed_ = true;
            }
            // The keys go before the owner is told: it may free the lines right after.
            std::vector<StoreIndex::LineKeys>().swap(keys);
            // Pairs with the acquire in Ready().
            ready_.store(true, std::memory_order_release);
          }) {}

BackgroundIndex::~BackgroundIndex() {
  if (thread_.joinable()) thread_.join();
}

StoreIndex BackgroundIndex::Take() {
  if (thread_.joinable()) thread_.join();
  if (failed_) return StoreIndex();
  return std::move(index_);
}

}  // namespace besedka
