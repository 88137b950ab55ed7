// Building the index's parts from the lines' keys made beforehand, on several threads. A table's
// records are first sorted by the hash of their key, in ranges of hashes that threads take one at
// a time, so that the records of one key meet side by side, in file order, and are compared as
// text there; only then do the keys go into the table, with no comparison left to make.
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "phrasebase/StoreIndex.h"

namespace besedka {
namespace {

using LineKeys = StoreIndex::LineKeys;
using Slot = StoreIndex::KeyTable::Slot;

// Runs `work(k)` for every k below `count` on up to `threads` threads, the calling one among them;
// the first failure is thrown once all have stopped.
template <typename Work>
void ForEachOnThreads(std::size_t count, unsigned threads, const Work& work) {
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::exception_ptr failure;
  const auto run = [&] {
    try {
      for (std::size_t k; (k = next.fetch_add(1)) < count;) work(k);
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads && t < count; ++t) helpers.emplace_back(run);
  } catch (...) {
    // Fewer threads than asked for: the ones there are do the work.
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

struct Keyed {
  std::uint64_t hash;
  std::uint32_t bucket;
  std::int32_t index;
};

// One table's keys, how it reads them from a line's keys and compares two records' keys.
struct TableKind {
  bool whole;
  std::uint64_t HashOf(const LineKeys& k) const { return whole ? k.whole_hash : k.key_hash; }
  bool Same(const StoreIndex::Lines& lines, const std::vector<LineKeys>& keys, std::int32_t a,
            std::int32_t b) const {
    const LineKeys& ka = keys[static_cast<std::size_t>(a)];
    const LineKeys& kb = keys[static_cast<std::size_t>(b)];
    const std::size_t from_a = whole ? 0 : ka.depth;
    const std::size_t from_b = whole ? 0 : kb.depth;
    const std::size_t length = ka.caret - from_a;
    return kb.caret - from_b == length &&
           lines[static_cast<std::size_t>(a)].compare(
               from_a, length, lines[static_cast<std::size_t>(b)], from_b, length) == 0;
  }
};

// The records sorted by where their key's probe starts in `table` (already of its final size),
// then by hash and place, in ranges of the table that threads sort one at a time: the records of
// one key lie together in file order, and the keys come in the order of the table's places.
template <typename Table>
std::vector<Keyed> SortedByBucket(const std::vector<LineKeys>& keys, const TableKind& kind,
                                  const Table& table, std::vector<std::size_t>& range_starts,
                                  unsigned threads) {
  const std::size_t ranges = std::min<std::size_t>(256, table.size());
  const std::size_t per_range = table.size() / ranges;
  range_starts.assign(ranges + 1, 0);
  std::vector<Keyed> keyed;
  keyed.reserve(keys.size());
  for (std::size_t at = 1; at < keys.size(); ++at) {
    if (keys[at].caret == 0) continue;
    const std::uint64_t hash = kind.HashOf(keys[at]);
    const auto bucket = static_cast<std::uint32_t>(table.Bucket(hash));
    keyed.push_back(Keyed{hash, bucket, static_cast<std::int32_t>(at)});
    ++range_starts[bucket / per_range + 1];
  }
  for (std::size_t r = 0; r < ranges; ++r) range_starts[r + 1] += range_starts[r];
  std::vector<Keyed> sorted(keyed.size());
  std::vector<std::size_t> fill(range_starts.begin(), range_starts.end() - 1);
  for (const Keyed& k : keyed) sorted[fill[k.bucket / per_range]++] = k;
  ForEachOnThreads(ranges, threads, [&](std::size_t r) {
    std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(range_starts[r]),
              sorted.begin() + static_cast<std::ptrdiff_t>(range_starts[r + 1]),
              [](const Keyed& a, const Keyed& b) {
                if (a.bucket != b.bucket) return a.bucket < b.bucket;
                return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
              });
  });
  return sorted;
}

}  // namespace

void StoreIndex::SameKey::Presize(std::size_t count) {
  next_.assign(count, -1);
  last_.assign(count, -1);
}

void StoreIndex::SameKey::Link(const std::int32_t* records, std::size_t count) {
  for (std::size_t k = 0; k + 1 < count; ++k) {
    next_[static_cast<std::size_t>(records[k])] = records[k + 1];
  }
  next_[static_cast<std::size_t>(records[count - 1])] = -1;
  last_[static_cast<std::size_t>(records[0])] = records[count - 1];
}

// The slots of one table's keys, each with its first record (and first answering one, for whole
// keys) and the counts; the records of each key linked in file order.
template <typename Table, typename Links>
static void BuildTable(const StoreIndex::Lines& lines, const std::vector<LineKeys>& keys,
                       const TableKind& kind, unsigned threads, Table& table, Links& links) {
  std::size_t records = 0;
  for (std::size_t at = 1; at < keys.size(); ++at) records += keys[at].caret != 0 ? 1 : 0;
  // Sized for every record having a key of its own, so that the sorting knows each key's place.
  table.Reserve(records);
  std::vector<std::size_t> starts;
  const std::vector<Keyed> sorted = SortedByBucket(keys, kind, table, starts, threads);
  links.Presize(lines.size());
  std::vector<std::vector<Slot>> slots(starts.size() - 1);
  ForEachOnThreads(slots.size(), threads, [&](std::size_t r) {
    std::vector<std::int32_t> group;
    std::vector<char> taken;
    for (std::size_t run = starts[r]; run < starts[r + 1];) {
      std::size_t end = run;
      while (end < starts[r + 1] && sorted[end].hash == sorted[run].hash) ++end;
      // Equal hashes are almost always one key; the rare other keys among them split off here.
      taken.assign(end - run, 0);
      for (std::size_t lead = run; lead < end; ++lead) {
        if (taken[lead - run] != 0) continue;
        group.clear();
        Slot slot{sorted[lead].hash, sorted[lead].index, -1, 0, 0};
        for (std::size_t other = lead; other < end; ++other) {
          if (taken[other - run] != 0) continue;
          const std::int32_t index = sorted[other].index;
          if (other != lead && !kind.Same(lines, keys, sorted[lead].index, index)) continue;
          taken[other - run] = 1;
          group.push_back(index);
          ++slot.records;
          if (kind.whole && keys[static_cast<std::size_t>(index)].answering) {
            ++slot.answering;
            if (slot.first_answering < 0) slot.first_answering = index;
          }
        }
        links.Link(group.data(), group.size());
        slots[r].push_back(slot);
      }
      run = end;
    }
  });
  // In the order of the table's places: the slots are written one after the other.
  for (const std::vector<Slot>& range : slots) {
    for (const Slot& slot : range) {
      Slot* placed = table.Insert(slot.hash, slot.first, slot.first_answering);
      placed->records = slot.records;
      placed->answering = slot.answering;
    }
  }
}

void StoreIndex::BuildWhole(const Lines& lines, const std::vector<LineKeys>& keys,
                            unsigned threads) {
  whole_.Clear();
  whole_links_.Clear();
  lengths_.clear();
  end_pairs_.assign(65536 / 64, 0);
  last_bytes_.assign(256, 0);
  longest_ = 0;
  for (std::size_t at = 1; at < keys.size(); ++at) {
    const LineKeys& k = keys[at];
    if (k.caret == 0 || !k.answering) continue;
    const std::size_t length = k.caret;
    if (length / 64 >= lengths_.size()) lengths_.resize(length / 64 + 1, 0);
    lengths_[length / 64] |= std::uint64_t{1} << (length % 64);
    longest_ = std::max(longest_, length);
    const unsigned pair = unsigned{k.first} << 8 | k.last;
    end_pairs_[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    last_bytes_[k.last] = 1;
  }
  BuildTable(lines, keys, TableKind{true}, threads, whole_, whole_links_);
  whole_built_ = true;
}

void StoreIndex::BuildKeys(const Lines& lines, const std::vector<LineKeys>& keys,
                           unsigned threads) {
  keys_.Clear();
  key_links_.Clear();
  BuildTable(lines, keys, TableKind{false}, threads, keys_, key_links_);
  keys_built_ = true;
}

void StoreIndex::BuildChains(const std::vector<LineKeys>& keys) {
  chain_ends_.clear();
  by_depth_.clear();
  for (std::size_t at = 1; at < keys.size(); ++at) {
    const LineKeys& k = keys[at];
    const auto index = static_cast<std::int32_t>(at);
    if (k.ends_chain) {
      chain_ends_.push_back(index);
    } else if (k.caret != 0 && k.answering) {
      const std::size_t length = k.caret - k.depth;
      by_depth_[static_cast<int>(k.depth)].push_back(
          ChainEntry{index, static_cast<std::uint32_t>(std::min<std::size_t>(length, kLongKey)),
                     k.last, k.key_hash});
    }
  }
  chains_built_ = true;
}

void StoreIndex::BuildAll(const Lines& lines, const std::vector<LineKeys>& keys, unsigned threads) {
  if (keys.size() != lines.size()) return BuildAll(lines);
  Reset();
  // The parts share nothing but the lines and their keys, which nobody changes meanwhile.
  ForEachOnThreads(3, 3, [&](std::size_t part) {
    if (part == 0) BuildWhole(lines, keys, threads);
    if (part == 1) BuildKeys(lines, keys, threads);
    if (part == 2) BuildChains(keys);
  });
}

}  // namespace besedka
