/*
 * Gives read-only access to a store's lines, owned or shared, and leaves out the removed ones
 * through an index of places.
 */
#include "phrasebase/StoreEntries.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace besedka {

StoreEntries::StoreEntries(std::vector<std::string> lines)
    : own_(std::move(lines)), lines_(&own_) {}

StoreEntries::StoreEntries(std::shared_ptr<const void> owner, const std::vector<std::string>& lines,
                           const std::vector<bool>& removed)
    : owner_(std::move(owner)), lines_(&lines) {
  if (removed.size() != lines.size()) throw std::invalid_argument("one mark a line");
  if (lines.size() > UINT32_MAX) throw std::length_error("too many lines");
  const auto taken_out = static_cast<std::size_t>(std::count(removed.begin(), removed.end(), true));
  if (taken_out == 0) return;
  every_ = false;
  places_.reserve(lines.size() - taken_out);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (!removed[at]) places_.push_back(static_cast<std::uint32_t>(at));
  }
}

}  // namespace besedka
