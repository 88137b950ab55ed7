/*
 * Finds records by hashed keys and sorted line lists. A query asks Indexed() whether to walk the
 * lines or to use its part, which AddWhole(), AddKey() or AddChain() fill line by line. The tables
 * hold line numbers and hashes but no text, so the caller must pass the same lines each time and
 * report a change through Appended(), Blanked() or Reset() before the next query. HashOf(),
 * Substrings and KeysOf() all hash through Step(), which makes their values comparable. Queries
 * write use counts and scratch vectors, so two must not run on one index at once.
 */
#include "phrasebase/StoreIndex.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "phrasebase/Record.h"
#include "text/ContainsFragment.h"

namespace besedka {
namespace {

// Keys are hashed as polynomials in this odd base, modulo 2^64, so that the hash of any
// substring of the phrase comes from two prefix hashes; equal hashes are always confirmed by
// comparing the text.
constexpr std::uint64_t kBase = 0x9E3779B97F4A7C15ull;

// The added 1 keeps a zero byte from vanishing: alone it hashes to 1, the empty text to 0.
// Starting from 0, "ab" gives 98 * kBase + 99.
std::uint64_t Step(std::uint64_t hash, char c) {
  return hash * kBase + (static_cast<unsigned char>(c) + 1u);
}

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 0;
  for (const char c : text) hash = Step(hash, c);
  return hash;
}

// The polynomial's low bits are weak; the table's bucket comes from all of them.
std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

// Where char is signed, a code page 1251 letter such as 0xE0 would be negative and index before
// the start of a byte table.
unsigned Byte(char c) { return static_cast<unsigned char>(c); }

std::optional<Record> RecordAt(const StoreIndex::Lines& lines, int index) {
  if (index < 0 || index >= static_cast<int>(lines.size())) return std::nullopt;
  return ParseRecord(lines[static_cast<std::size_t>(index)]);
}

std::string_view WholeKeyAt(const StoreIndex::Lines& lines, int index) {
  const std::optional<Record> record = RecordAt(lines, index);
  return record ? record->full_key : std::string_view();
}

std::string_view KeyAt(const StoreIndex::Lines& lines, int index) {
  const std::optional<Record> record = RecordAt(lines, index);
  return record ? record->key : std::string_view();
}

// The hashes of a phrase's substrings from its prefix hashes.
class Substrings {
 public:
  // prefix[i] becomes the hash of the first i bytes and powers[i] the base to the power i. Both
  // vectors are the caller's and are overwritten, so only one Substrings over them can be in use
  // at a time.
  Substrings(std::string_view text, std::vector<std::uint64_t>& prefix,
             std::vector<std::uint64_t>& powers)
      : text_(text), prefix_(prefix), powers_(powers) {
    prefix_.resize(text.size() + 1);
    powers_.resize(text.size() + 1);
    prefix_[0] = 0;
    powers_[0] = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
      prefix_[i + 1] = Step(prefix_[i], text[i]);
      powers_[i + 1] = powers_[i] * kBase;
    }
  }

  // Takes off what the bytes before `start` add, moved up by `length` places. With B for the base,
  // Hash(1, 2) in "abc" is (98*B*B + 99*B + 100) - 98*B*B = 99*B + 100, the same as HashOf("bc").
  std::uint64_t Hash(std::size_t start, std::size_t length) const {
    return prefix_[start + length] - prefix_[start] * powers_[length];
  }

  // Whether the text may hold a string of this length and hash that ends in `last`: the places
  // of that byte are followed from `first_of`, each tried by its prefix hashes.
  bool MayHold(std::uint64_t hash, std::size_t length, unsigned last, const std::int32_t* first_of,
               const std::vector<std::int32_t>& next_same) const {
    for (std::int32_t end = first_of[last]; end >= 0;
         end = next_same[static_cast<std::size_t>(end)]) {
      const auto stop = static_cast<std::size_t>(end) + 1;
      // A place too near the start for the length is passed over, which also keeps stop - length
      // from wrapping below zero. A match means only that the hashes agree, so FollowChain() still
      // tests the text.
      if (stop >= length && Hash(stop - length, length) == hash) return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::vector<std::uint64_t>& prefix_;
  std::vector<std::uint64_t>& powers_;
};

// The first line from `from` on for which `matches` holds; -1 when none does.
template <typename Matches>
int FirstFrom(const StoreIndex::Lines& lines, int from, const Matches& matches) {
  for (int index = std::max(from, 1); index < static_cast<int>(lines.size()); ++index) {
    const std::optional<Record> record = ParseRecord(lines[static_cast<std::size_t>(index)]);
    if (record && matches(*record)) return index;
  }
  return -1;
}

}  // namespace

// ---- KeyTable ---------------------------------------------------------------------------------

void StoreIndex::KeyTable::Clear() {
  slots_.clear();
  used_ = 0;
}

// The mask works only because the number of slots is a power of two, which Grow() and Reserve()
// see to; the table must have slots.
std::size_t StoreIndex::KeyTable::Bucket(std::uint64_t hash) const {
  return static_cast<std::size_t>(Mix(hash)) & (slots_.size() - 1);
}

void StoreIndex::KeyTable::Prefetch(std::uint64_t hash) const {
  if (!slots_.empty()) __builtin_prefetch(&slots_[Bucket(hash)]);
}

// Probes slot after slot up to an empty one; a dead slot is passed over, since the wanted key may
// lie beyond it. The loop ends because Insert() leaves at least half the slots empty.
template <typename Same>
StoreIndex::KeyTable::Slot* StoreIndex::KeyTable::Find(std::uint64_t hash, const Same& same) {
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = Bucket(hash);; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.first == kEmpty) return nullptr;
    if (slot.first != kDead && slot.hash == hash && same(slot.first)) return &slot;
  }
}

// The removed record's line is already empty, so its text cannot be compared; a slot with its hash
// that names it is the right one.
template <typename Same>
StoreIndex::KeyTable::Slot* StoreIndex::KeyTable::FindRemoved(std::uint64_t hash,
                                                              std::int32_t removed,
                                                              const Same& same) {
  return Find(hash, [&](int first) { return first == removed || same(first); });
}

// The pointer holds only until the next Insert(), since Grow() moves the slots. Both counts start
// at 0, so the caller counts the record itself.
StoreIndex::KeyTable::Slot* StoreIndex::KeyTable::Insert(std::uint64_t hash, std::int32_t first,
                                                         std::int32_t first_answering) {
  // At most half full, counting dead slots, so that every probe ends soon at an empty one.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = Bucket(hash);
  while (slots_[at].first != kEmpty) at = (at + 1) & mask;
  slots_[at] = Slot{hash, first, first_answering, 0, 0};
  ++used_;
  return &slots_[at];
}

void StoreIndex::KeyTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  std::size_t live = 0;
  for (const Slot& slot : old) live += slot.first >= 0 ? 1 : 0;
  // With 8 of 16 slots used, the next key brings a rebuild. If all 8 are live, (8 + 1) * 4 = 36
  // gives 64 slots; if only 3 are, 4 * 4 = 16 keeps the size and just clears out the dead ones.
  std::size_t size = 16;
  while (size < (live + 1) * 4) size *= 2;
  slots_.assign(size, Slot{});
  used_ = 0;
  const std::size_t mask = size - 1;
  for (const Slot& slot : old) {
    if (slot.first < 0) continue;
    std::size_t at = Bucket(slot.hash);
    while (slots_[at].first != kEmpty) at = (at + 1) & mask;
    slots_[at] = slot;
    ++used_;
  }
}

// 100 keys ask for 202 slots and get 256. A table that has slots is left alone, since replacing
// them would lose its keys.
void StoreIndex::KeyTable::Reserve(std::size_t keys) {
  if (!slots_.empty()) return;
  std::size_t size = 16;
  while (size < (keys + 1) * 2) size *= 2;
  slots_.assign(size, Slot{});
  used_ = 0;
}

// ---- SameKey ------------------------------------------------------------------------------------

void StoreIndex::SameKey::Clear() {
  next_.clear();
  last_.clear();
}

void StoreIndex::SameKey::Reach(int index) {
  const auto size = static_cast<std::size_t>(index) + 1;
  if (next_.size() < size) {
    next_.resize(size, -1);
    last_.resize(size, -1);
  }
}

void StoreIndex::SameKey::Start(int index) {
  Reach(index);
  next_[static_cast<std::size_t>(index)] = -1;
  last_[static_cast<std::size_t>(index)] = index;
}

// Reach() comes first because a resize would move the vector under `last`. After Start(3), Add(3,
// 7) and Add(3, 9), next_ leads from 3 to 7 to 9 to -1 and last_[3] is 9. Ascending calls keep
// file order.
void StoreIndex::SameKey::Add(int first, int index) {
  Reach(index);
  std::int32_t& last = last_[static_cast<std::size_t>(first)];
  next_[static_cast<std::size_t>(last)] = index;
  next_[static_cast<std::size_t>(index)] = -1;
  last = index;
}

int StoreIndex::SameKey::NextLive(const Lines& lines, int index) const {
  int at = next_[static_cast<std::size_t>(index)];
  while (at >= 0 && lines[static_cast<std::size_t>(at)].empty()) {
    at = next_[static_cast<std::size_t>(at)];
  }
  return at;
}

// Add() looks up the end of the list at the key's first record, so that end must move to the new
// first one, or a later record would be linked from the wrong place.
void StoreIndex::SameKey::HandOver(int first, int next) {
  if (next >= 0) last_[static_cast<std::size_t>(next)] = last_[static_cast<std::size_t>(first)];
}

// ---- Building and keeping up to date -----------------------------------------------------------

void StoreIndex::Reset() {
  // The use counts start over too, so the next query of each kind walks the lines again before one
  // builds.
  whole_uses_ = keys_uses_ = chains_uses_ = 0;
  whole_built_ = false;
  whole_.Clear();
  lengths_.clear();
  end_pairs_.clear();
  last_bytes_.clear();
  longest_ = 0;
  keys_built_ = false;
  keys_.Clear();
  chains_built_ = false;
  chain_ends_.clear();
  by_depth_.clear();
  whole_links_.Clear();
  key_links_.Clear();
}

// The key must not be empty, as its end bytes are read. Length 70 sets bit 6 of word 1; a key from
// "_" (0x5F) to "a" (0x61) makes pair 0x5F61, bit 33 of word 381. Bits left by a removed key cost
// a vain lookup, not a wrong answer.
void StoreIndex::NoteAnsweringLength(std::string_view whole_key) {
  const std::size_t length = whole_key.size();
  if (length / 64 >= lengths_.size()) lengths_.resize(length / 64 + 1, 0);
  lengths_[length / 64] |= std::uint64_t{1} << (length % 64);
  longest_ = std::max(longest_, length);
  const unsigned pair = Byte(whole_key.front()) << 8 | Byte(whole_key.back());
  end_pairs_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
  last_bytes_[Byte(whole_key.back())] = 1;
}

void StoreIndex::AddWhole(const Lines& lines, int index) {
  const std::optional<Record> record = RecordAt(lines, index);
  if (!record) return;
  const bool answering = record->HasAnswer();
  const std::uint64_t hash = HashOf(record->full_key);
  KeyTable::Slot* slot =
      whole_.Find(hash, [&](int first) { return WholeKeyAt(lines, first) == record->full_key; });
  if (slot == nullptr) {
    slot = whole_.Insert(hash, index, answering ? index : -1);
    whole_links_.Start(index);
  } else {
    if (answering && slot->first_answering < 0) slot->first_answering = index;
    whole_links_.Add(slot->first, index);
  }
  ++slot->records;
  if (answering) {
    ++slot->answering;
    NoteAnsweringLength(record->full_key);
  }
}

void StoreIndex::AddKey(const Lines& lines, int index) {
  const std::optional<Record> record = RecordAt(lines, index);
  if (!record) return;
  const std::uint64_t hash = HashOf(record->key);
  KeyTable::Slot* slot =
      keys_.Find(hash, [&](int first) { return KeyAt(lines, first) == record->key; });
  if (slot == nullptr) {
    slot = keys_.Insert(hash, index, -1);
    key_links_.Start(index);
  } else {
    key_links_.Add(slot->first, index);
  }
  ++slot->records;
}

void StoreIndex::AddChain(const Lines& lines, int index) {
  const std::string& line = lines[static_cast<std::size_t>(index)];
  if (line.empty()) return;
  // Such a line ends a chain whether or not it parses as a record. A "_" line without an answer is
  // neither listed nor an end, so the chain runs on past it.
  if (line.front() != '_') {
    chain_ends_.push_back(index);
    return;
  }
  const std::optional<Record> record = ParseRecord(line);
  if (!record || !record->HasAnswer()) return;
  const std::size_t length = record->key.size();
  // A key of kLongKey bytes or more gets that mark in place of its length, which 24 bits might not
  // hold.
  by_depth_[record->depth].push_back(
      ChainEntry{index, static_cast<std::uint32_t>(std::min<std::size_t>(length, kLongKey)),
                 Byte(record->key.back()), HashOf(record->key)});
}

void StoreIndex::BuildWhole(const Lines& lines) {
  whole_.Clear();
  whole_links_.Clear();
  lengths_.clear();
  // Both tables need their full size before the first AddWhole(), since NoteAnsweringLength()
  // writes into them without growing them.
  end_pairs_.assign(65536 / 64, 0);
  last_bytes_.assign(256, 0);
  longest_ = 0;
  for (int index = 1; index < static_cast<int>(lines.size()); ++index) AddWhole(lines, index);
  whole_built_ = true;
}

void StoreIndex::BuildKeys(const Lines& lines) {
  keys_.Clear();
  key_links_.Clear();
  for (int index = 1; index < static_cast<int>(lines.size()); ++index) AddKey(lines, index);
  keys_built_ = true;
}

void StoreIndex::BuildChains(const Lines& lines) {
  chain_ends_.clear();
  by_depth_.clear();
  // Ascending order leaves chain_ends_ and each depth's list sorted, which the binary searches in
  // Blanked() and FollowChain() rely on.
  for (int index = 1; index < static_cast<int>(lines.size()); ++index) AddChain(lines, index);
  chains_built_ = true;
}

void StoreIndex::BuildAll(const Lines& lines) {
  BuildWhole(lines);
  BuildKeys(lines);
  BuildChains(lines);
}

// A part not built yet is left alone, as its build reads all the lines. first_new must lie past
// the lines already taken in, or their records would be counted twice.
void StoreIndex::Appended(const Lines& lines, int first_new) {
  for (int index = std::max(first_new, 1); index < static_cast<int>(lines.size()); ++index) {
    if (whole_built_) AddWhole(lines, index);
    if (keys_built_) AddKey(lines, index);
    if (chains_built_) AddChain(lines, index);
  }
}

// The line must already be empty and its old text kept elsewhere: the key is read from `removed`,
// and NextLive() knows gone records by their empty lines.
void StoreIndex::Blanked(const Lines& lines, int index, std::string_view removed) {
  if (index < 1) {
    Reset();
    return;
  }
  if (chains_built_ && !removed.empty()) {
    const auto drop = [index](auto& entries, const auto& index_of) {
      const auto at =
          std::lower_bound(entries.begin(), entries.end(), index,
                           [&index_of](const auto& entry, int i) { return index_of(entry) < i; });
      // An answerless "_" record was never listed, so finding nothing here is normal.
      if (at != entries.end() && index_of(*at) == index) entries.erase(at);
    };
    if (removed.front() != '_') {
      drop(chain_ends_, [](std::int32_t end) { return end; });
    } else if (const std::optional<Record> record = ParseRecord(removed)) {
      const auto entries = by_depth_.find(record->depth);
      if (entries != by_depth_.end()) {
        drop(entries->second, [](const ChainEntry& entry) { return entry.index; });
      }
    }
  }
  const std::optional<Record> record = ParseRecord(removed);
  if (!record) return;
  if (whole_built_) {
    const std::string_view key = record->full_key;
    KeyTable::Slot* slot = whole_.FindRemoved(
        HashOf(key), index, [&](int first) { return WholeKeyAt(lines, first) == key; });
    if (slot != nullptr) {
      --slot->records;
      if (record->HasAnswer()) --slot->answering;
      // The slot turns dead, not empty, because an empty one would stop Find() short of keys
      // placed further along the same probe.
      if (slot->records == 0) {
        *slot = KeyTable::Slot{slot->hash, KeyTable::kDead, -1, 0, 0};
      } else {
        if (slot->first == index) {
          slot->first = whole_links_.NextLive(lines, index);
          whole_links_.HandOver(index, slot->first);
        }
        if (slot->first_answering == index) {
          // The count spares the search when no answering record is left. Otherwise it starts from
          // the removed line, whose own links are still in place.
          int next = slot->answering == 0 ? -1 : whole_links_.NextLive(lines, index);
          while (next >= 0 && !RecordAt(lines, next)->HasAnswer()) {
            next = whole_links_.NextLive(lines, next);
          }
          slot->first_answering = next;
        }
      }
    }
  }
  if (keys_built_) {
    const std::string_view key = record->key;
    KeyTable::Slot* slot = keys_.FindRemoved(HashOf(key), index,
                                             [&](int first) { return KeyAt(lines, first) == key; });
    if (slot != nullptr) {
      if (--slot->records == 0) {
        *slot = KeyTable::Slot{slot->hash, KeyTable::kDead, -1, 0, 0};
      } else if (slot->first == index) {
        slot->first = key_links_.NextLive(lines, index);
        key_links_.HandOver(index, slot->first);
      }
    }
  }
}

// ---- Queries ------------------------------------------------------------------------------------

// The key search as a walk, for the first search of a store just read: building the index costs
// a few such walks, which only a store that stays unchanged repays.
int StoreIndex::WalkKeySearch(const Lines& lines, std::string_view text) {
  bool present[256] = {};
  for (const char c : text) present[Byte(c)] = true;
  for (int index = 1; index < static_cast<int>(lines.size()); ++index) {
    const std::optional<Record> record = ParseRecord(lines[static_cast<std::size_t>(index)]);
    if (!record) continue;
    const std::string_view key = record->full_key;
    // Cheap tests first: a key longer than the phrase, or with an end byte it lacks, cannot occur.
    if (key.size() > text.size() || !present[Byte(key.back())] || !present[Byte(key.front())]) {
      continue;
    }
    if (record->HasAnswer() && ContainsFragment(text, key)) return index;
  }
  return -1;
}

// The count rises only while the part is unbuilt: the first query sees 0 and walks, the second
// sees 1 and builds.
bool StoreIndex::Indexed(bool built, int& uses) { return built || uses++ > 0; }

int StoreIndex::FirstAnsweringKeyIn(const Lines& lines, std::string_view text) {
  if (!Indexed(whole_built_, whole_uses_)) return WalkKeySearch(lines, text);
  if (!whole_built_) BuildWhole(lines);
  if (text.empty() || longest_ == 0) return -1;
  const Substrings substrings(text, prefix_, powers_);
  const std::size_t n = text.size();
  // Candidates come in the order of the phrase, not of the file, so the first hit does not settle
  // the search; the lowest record index does.
  int best = INT_MAX;

  // Candidates are gathered in small batches and their buckets fetched ahead, so that a table
  // far larger than the cache costs about one memory round trip per batch, not per candidate.
  struct Candidate {
    std::uint64_t hash;
    std::uint32_t start;
    std::uint32_t length;
  };
  constexpr std::size_t kBatch = 32;
  Candidate batch[kBatch];
  std::size_t count = 0;
  const auto flush = [&] {
    for (std::size_t k = 0; k < count; ++k) whole_.Prefetch(batch[k].hash);
    for (std::size_t k = 0; k < count; ++k) {
      const std::string_view piece = text.substr(batch[k].start, batch[k].length);
      const KeyTable::Slot* slot =
          whole_.Find(batch[k].hash, [&](int first) { return WholeKeyAt(lines, first) == piece; });
      // A record no earlier than the best so far cannot change the result, so the fragment test is
      // spared, also for a key met again in the phrase.
      if (slot == nullptr || slot->first_answering < 0 || slot->first_answering >= best) continue;
      // Occurring as a substring is necessary; the fragment test itself decides.
      if (ContainsFragment(text, piece)) best = slot->first_answering;
    }
    count = 0;
  };

  // A key can only end where the phrase has a byte that some answering key ends with.
  for (std::size_t end = 0; end < n; ++end) {
    const unsigned last = Byte(text[end]);
    if (last_bytes_[last] == 0) continue;
    // The bound keeps `start` from falling below 0 and `length` within lengths_. In "abc" with end
    // 2, length 2 gives start 1, the piece "bc".
    const std::size_t reach = std::min(end + 1, longest_);
    for (std::size_t length = 1; length <= reach; ++length) {
      if ((lengths_[length / 64] >> (length % 64) & 1) == 0) continue;
      const std::size_t start = end + 1 - length;
      const unsigned pair = Byte(text[start]) << 8 | last;
      if ((end_pairs_[pair >> 6] >> (pair & 63) & 1) == 0) continue;
      batch[count++] = Candidate{substrings.Hash(start, length), static_cast<std::uint32_t>(start),
                                 static_cast<std::uint32_t>(length)};
      if (count == kBatch) flush();
    }
  }
  flush();
  return best == INT_MAX ? -1 : best;
}

int StoreIndex::FirstWithWholeKey(const Lines& lines, std::string_view whole_key) {
  // The count is shared with FirstAnsweringKeyIn(), so a query of either kind brings the build
  // nearer for both.
  if (!Indexed(whole_built_, whole_uses_)) {
    return FirstFrom(lines, 1, [&](const Record& r) { return r.full_key == whole_key; });
  }
  if (!whole_built_) BuildWhole(lines);
  const KeyTable::Slot* slot = whole_.Find(
      HashOf(whole_key), [&](int first) { return WholeKeyAt(lines, first) == whole_key; });
  return slot ? slot->first : -1;
}

int StoreIndex::FirstWithKey(const Lines& lines, std::string_view key) {
  if (!Indexed(keys_built_, keys_uses_)) {
    return FirstFrom(lines, 1, [&](const Record& r) { return r.key == key; });
  }
  if (!keys_built_) BuildKeys(lines);
  const KeyTable::Slot* slot =
      keys_.Find(HashOf(key), [&](int first) { return KeyAt(lines, first) == key; });
  return slot ? slot->first : -1;
}

StoreIndex::ChainStep StoreIndex::FollowChain(const Lines& lines, int context_line, int depth,
                                              std::string_view text) {
  const auto count = static_cast<long long>(lines.size());
  // The sum is made in the wider type, so that a context line of INT_MAX does not overflow.
  long long line = static_cast<long long>(context_line) + 1;
  // Before line 1 (only reached from a context line below 1) the lines are walked one by one:
  // those below 0 are empty, and the header is tested like any line.
  for (; line < 1; ++line) {
    if (line >= count) return {false, static_cast<int>(line)};
    if (line < 0 || lines[0].empty()) continue;
    if (lines[0].front() != '_') return {false, 0};
    const std::optional<Record> record = ParseRecord(lines[0]);
    if (record && record->depth == depth && record->HasAnswer() &&
        ContainsFragment(text, record->key)) {
      return {true, 0};
    }
  }
  if (line >= count) return {false, static_cast<int>(line)};
  if (!Indexed(chains_built_, chains_uses_)) {
    for (; line < count; ++line) {
      const std::string& entry = lines[static_cast<std::size_t>(line)];
      if (entry.empty()) continue;
      if (entry.front() != '_') return {false, static_cast<int>(line)};
      const std::optional<Record> record = ParseRecord(entry);
      if (record && record->depth == depth && record->HasAnswer() &&
          ContainsFragment(text, record->key)) {
        return {true, static_cast<int>(line)};
      }
    }
    return {false, static_cast<int>(count)};
  }
  if (!chains_built_) BuildChains(lines);

  const auto end_at = std::lower_bound(chain_ends_.begin(), chain_ends_.end(), line);
  const int stop = end_at == chain_ends_.end() ? static_cast<int>(count) : *end_at;
  const auto entries = by_depth_.find(depth);
  if (entries == by_depth_.end()) return {false, stop};
  const std::vector<ChainEntry>& list = entries->second;
  auto at = std::lower_bound(list.begin(), list.end(), line,
                             [](const ChainEntry& e, long long i) { return e.index < i; });
  if (at == list.end() || at->index >= stop) return {false, stop};
  // Where each byte value first occurs in the phrase, and where it occurs next from each place.
  const Substrings substrings(text, prefix_, powers_);
  std::int32_t first_of[256];
  std::fill(std::begin(first_of), std::end(first_of), -1);
  next_same_.resize(text.size());
  // Going backwards leaves each byte's earliest place in first_of and makes the links point
  // forward. For "aba", first_of['a'] is 0, next_same_[0] is 2 and next_same_[2] is -1.
  for (std::size_t i = text.size(); i-- > 0;) {
    next_same_[i] = first_of[Byte(text[i])];
    first_of[Byte(text[i])] = static_cast<std::int32_t>(i);
  }
  for (; at != list.end() && at->index < stop; ++at) {
    // A key marked kLongKey has lost its true length, so its hash cannot be tried and it goes
    // straight to the text test.
    if (at->length != kLongKey &&
        !substrings.MayHold(at->hash, at->length, at->last, first_of, next_same_)) {
      continue;
    }
    if (ContainsFragment(text, KeyAt(lines, at->index))) return {true, at->index};
  }
  return {false, stop};
}

// ---- Building from keys made beforehand --------------------------------------------------------

StoreIndex::LineKeys StoreIndex::KeysOf(std::string_view line) {
  LineKeys keys;
  if (line.empty()) return keys;
  keys.first = static_cast<std::uint8_t>(Byte(line.front()));
  // Set before parsing, since a line that is no record ends a chain all the same, as in
  // AddChain().
  keys.ends_chain = line.front() != '_';
  const std::optional<Record> record = ParseRecord(line);
  if (!record) return keys;
  keys.caret = static_cast<std::uint32_t>(record->caret);
  keys.depth = static_cast<std::uint32_t>(record->depth);
  keys.last = static_cast<std::uint8_t>(Byte(record->full_key.back()));
  keys.answering = record->HasAnswer();
  // Both hashes in one pass: the two chains of multiplications overlap.
  std::uint64_t whole = 0;
  std::uint64_t key = 0;
  // The whole hash first takes in one "_" for each level of depth. Depth 2 with key "ab" gives
  // HashOf("__ab") as whole_hash and HashOf("ab") as key_hash, in step with what the queries look
  // up.
  for (int at = 0; at < record->depth; ++at) whole = Step(whole, '_');
  for (const char c : record->key) {
    whole = Step(whole, c);
    key = Step(key, c);
  }
  keys.whole_hash = whole;
  keys.key_hash = key;
  return keys;
}

}  // namespace besedka
