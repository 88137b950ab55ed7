#include "phrasebase/HeldStore.h"

#include <utility>

#include "phrasebase/PhraseList.h"
#include "phrasebase/RecordError.h"
#include "phrasebase/RecordGrammar.h"

namespace besedka {

HeldStore::HeldStore(std::vector<std::string> lines)
    : lines_(std::move(lines)),
      removed_(lines_.size(), false),
      live_(static_cast<int>(lines_.size())) {}

const std::string& HeldStore::Line(int index) const {
  static const std::string kEmpty;
  if (index < 0 || index >= static_cast<int>(lines_.size())) return kEmpty;
  return lines_[static_cast<std::size_t>(index)];
}

int HeldStore::FirstAnsweringKeyIn(std::string_view text) {
  return index_.FirstAnsweringKeyIn(lines_, text);
}

int HeldStore::FirstWithWholeKey(std::string_view whole_key) {
  return index_.FirstWithWholeKey(lines_, whole_key);
}

int HeldStore::FirstWithKey(std::string_view key) { return index_.FirstWithKey(lines_, key); }

HeldStore::ChainStep HeldStore::FollowChain(int context_line, int depth, std::string_view text) {
  return index_.FollowChain(lines_, context_line, depth, text);
}

void HeldStore::Append(std::string_view text) {
  // Refused as the disk form refuses it: these lines are saved as the file's.
  if (HoldsControlByte(text)) throw RecordError::ControlCharacter(text);
  // The file list's own split, so that the lines are those a saved and read list would hold.
  PhraseList pieces;
  pieces.Append(text);
  const int first_new = static_cast<int>(lines_.size());
  for (std::string& piece : pieces.entries()) {
    lines_.push_back(std::move(piece));
    removed_.push_back(false);
    ++live_;
  }
  index_.Appended(lines_, first_new);
}

void HeldStore::Remove(int index) {
  if (index < 0 || index >= static_cast<int>(lines_.size())) return;
  const auto at = static_cast<std::size_t>(index);
  if (removed_[at]) return;
  removed_[at] = true;
  --live_;
  // The header's place cannot stay empty: the next line takes it.
  if (index == 0) return Compact();
  if (lines_[at].empty()) return;
  std::string removed;
  removed.swap(lines_[at]);
  index_.Blanked(lines_, index, removed);
}

void HeldStore::Compact() {
  lines_ = Entries();
  removed_.assign(lines_.size(), false);
  index_.Reset();
}

std::vector<std::string> HeldStore::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(live_));
  for (std::size_t at = 0; at < lines_.size(); ++at) {
    if (!removed_[at]) entries.push_back(lines_[at]);
  }
  return entries;
}

}  // namespace besedka
