#include "phrasebase/BackgroundIndex.h"

#include <utility>

namespace besedka {

BackgroundIndex::BackgroundIndex(std::shared_ptr<const void> keep, const StoreIndex::Lines& lines,
                                 std::vector<StoreIndex::LineKeys> keys,
                                 std::shared_ptr<const void> discard, unsigned threads)
    : keep_(std::move(keep)),
      thread_(
          [this, &lines, keys = std::move(keys), discard = std::move(discard), threads]() mutable {
            discard.reset();
            try {
              index_.BuildAll(lines, keys, threads);
            } catch (...) {
              failed_ = true;
            }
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
