#include "ui/console/tool/TrainingStore.h"

#include <algorithm>

#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "text/ContainsFragment.h"

namespace besedka {
namespace {

// How many first bytes of a key the prefix index tells apart; they fit a 64-bit word together
// with their count.
constexpr std::size_t kPrefix = 7;

std::uint64_t PrefixCode(std::uint64_t bytes, std::size_t length) {
  return bytes | (static_cast<std::uint64_t>(length) << 56);
}

std::uint64_t AddByte(std::uint64_t bytes, std::size_t position, char byte) {
  return bytes | (static_cast<std::uint64_t>(static_cast<unsigned char>(byte)) << (8 * position));
}

}  // namespace

TrainingStore::TrainingStore(std::vector<std::string> entries) {
  lines_.reserve(entries.size());
  for (auto& entry : entries) AddEntry(std::move(entry));
}

void TrainingStore::Append(std::string_view text) {
  // The same split as the file's list, so the entries are those a saved list would hold.
  PhraseList pieces;
  pieces.Append(text);
  for (auto& piece : pieces.entries()) AddEntry(std::move(piece));
}

void TrainingStore::AddEntry(std::string line) {
  const auto place = static_cast<Place>(lines_.size());
  lines_.push_back(std::move(line));
  removed_.push_back(false);
  ++live_;
  if (first_ == kNone) {
    first_ = place;
    return;
  }
  Index(place);
}

void TrainingStore::Remove(Place place) {
  if (place >= lines_.size() || removed_[place] || place == first_) return;
  Unindex(place);
  removed_[place] = true;
  --live_;
  // The text is not needed any more; its memory goes back at once.
  std::string().swap(lines_[place]);
}

void TrainingStore::Index(Place place) {
  const std::optional<Record> record = ParseRecord(lines_[place]);
  if (!record) return;
  auto [it, added] = keys_.try_emplace(std::string(record->key));
  KeyEntry& entry = it->second;
  if (added) entry.key = it->first;
  entry.all.places.push_back(place);
  if (record->depth != 0) return;
  ++entry.top_level;
  if (!record->HasAnswer()) return;
  entry.top_answered.places.push_back(place);
  if (!entry.in_prefix_index) AddToPrefixIndex(entry);
}

void TrainingStore::Unindex(Place place) {
  // The place stays in its queues until a search meets it there and sees it removed.
  const std::optional<Record> record = ParseRecord(lines_[place]);
  if (!record || record->depth != 0) return;
  auto it = keys_.find(std::string(record->key));
  if (it != keys_.end()) --it->second.top_level;
}

void TrainingStore::AddToPrefixIndex(KeyEntry& entry) {
  entry.in_prefix_index = true;
  const std::string_view key = entry.key;
  const std::size_t length = std::min(key.size(), kPrefix);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < length; ++i) {
    bytes = AddByte(bytes, i, key[i]);
    auto& keys = prefixes_[PrefixCode(bytes, i + 1)];
    if (i + 1 == length) keys.push_back(&entry);
  }
}

TrainingStore::Place TrainingStore::Front(PlaceQueue& queue) const {
  while (queue.head < queue.places.size() && removed_[queue.places[queue.head]]) ++queue.head;
  // Dropped places are given back once they are the greater part of the queue.
  if (queue.head > 16 && queue.head * 2 > queue.places.size()) {
    queue.places.erase(queue.places.begin(),
                       queue.places.begin() + static_cast<std::ptrdiff_t>(queue.head));
    queue.head = 0;
  }
  return queue.head < queue.places.size() ? queue.places[queue.head] : kNone;
}

TrainingStore::Place TrainingStore::FindTopLevelKey(std::string_view text) {
  // Only a key that occurs in the text as a substring can pass the fragment test, so the keys
  // tried are those whose first bytes begin somewhere in the text; the test then decides, and
  // of the keys that pass, the one nearest the start of the file wins.
  Place best = kNone;
  // Keys with a depth prefix are not in the index; only a text with a "_" could hold one, and
  // a turn never sends such a text, so the walk over every record serves it.
  if (text.find('_') != std::string_view::npos) return WalkTopLevelKeys(text);
  for (std::size_t start = 0; start < text.size(); ++start) {
    std::uint64_t bytes = 0;
    const std::size_t longest = std::min(kPrefix, text.size() - start);
    for (std::size_t length = 1; length <= longest; ++length) {
      bytes = AddByte(bytes, length - 1, text[start + length - 1]);
      const auto it = prefixes_.find(PrefixCode(bytes, length));
      if (it == prefixes_.end()) break;
      for (KeyEntry* entry : it->second) {
        if (entry->key.size() > text.size()) continue;
        const Place place = Front(entry->top_answered);
        if (place >= best) continue;
        if (ContainsFragment(text, entry->key)) best = place;
      }
    }
  }
  return best;
}

TrainingStore::Place TrainingStore::WalkTopLevelKeys(std::string_view text) const {
  for (Place place = Next(first_); place != kNone; place = Next(place)) {
    const std::optional<Record> record = ParseRecord(lines_[place]);
    if (record && record->HasAnswer() && ContainsFragment(text, record->full_key)) return place;
  }
  return kNone;
}

TrainingStore::Place TrainingStore::FindKey(std::string_view key) {
  const auto it = keys_.find(std::string(key));
  if (it == keys_.end()) return kNone;
  return Front(it->second.all);
}

bool TrainingStore::HoldsFullKey(std::string_view full_key) {
  const std::size_t depth = std::min(full_key.find_first_not_of('_'), full_key.size());
  const auto it = keys_.find(std::string(full_key.substr(depth)));
  if (it == keys_.end()) return false;
  KeyEntry& entry = it->second;
  if (depth == 0) return entry.top_level > 0;
  Front(entry.all);
  for (std::size_t i = entry.all.head; i < entry.all.places.size(); ++i) {
    const Place place = entry.all.places[i];
    if (removed_[place]) continue;
    if (ParseRecord(lines_[place])->depth == static_cast<int>(depth)) return true;
  }
  return false;
}

TrainingStore::Place TrainingStore::Next(Place place) const {
  for (std::size_t next = static_cast<std::size_t>(place) + 1; next < lines_.size(); ++next) {
    if (!removed_[next]) return static_cast<Place>(next);
  }
  return kNone;
}

std::vector<std::string> TrainingStore::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(live_));
  for (std::size_t place = 0; place < lines_.size(); ++place) {
    if (!removed_[place]) entries.push_back(lines_[place]);
  }
  return entries;
}

}  // namespace besedka
