// The phrase store held in memory for a training run. It answers the questions a turn asks of
// "Base\Words.Dat" exactly as a walk over the file in order would, but through indexes, so that a
// turn's cost does not grow with the store. Entries are code page 1251.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace besedka {

class TrainingStore {
 public:
  // A place in the store. Places only grow: a removed entry leaves its place empty, and an
  // appended entry gets a place after every other, so the order of places is the file's order.
  using Place = std::uint32_t;
  static constexpr Place kNone = UINT32_MAX;

  explicit TrainingStore(std::vector<std::string> entries);
  TrainingStore(const TrainingStore&) = delete;
  TrainingStore& operator=(const TrainingStore&) = delete;

  int Count() const { return live_; }
  const std::string& Line(Place place) const { return lines_[place]; }

  // The first record from index 1 on that has an answer and whose whole key, depth prefix
  // included, ContainsFragment finds in `text`; kNone when no record does.
  Place FindTopLevelKey(std::string_view text);
  // The first record from index 1 on whose key without its prefix equals `key`; kNone if none.
  Place FindKey(std::string_view key);
  // Whether a record from index 1 on has the whole key (prefix included) `full_key`.
  bool HoldsFullKey(std::string_view full_key);
  // The next entry after `place` in file order; kNone at the end.
  Place Next(Place place) const;
  // Whether `place` is index 0, the header, which no search reads.
  bool IsHeader(Place place) const { return place == first_; }

  // As PhraseList::Append: a text with line breaks adds one entry per line.
  void Append(std::string_view text);
  void Remove(Place place);

  // The entries in file order, as the file would hold them.
  std::vector<std::string> Entries() const;

 private:
  // Places, ascending, of the records that share one key; removed ones are dropped when met.
  struct PlaceQueue {
    std::vector<Place> places;
    std::size_t head = 0;
  };
  struct KeyEntry {
    std::string_view key;     // the map's own copy, which stays where it is
    PlaceQueue all;           // every record with this key, at any depth
    PlaceQueue top_answered;  // those of depth 0 that have an answer
    int top_level = 0;        // records of depth 0, answered or not
    bool in_prefix_index = false;
  };

  void AddEntry(std::string line);
  void Index(Place place);
  void Unindex(Place place);
  Place Front(PlaceQueue& queue) const;
  Place WalkTopLevelKeys(std::string_view text) const;
  void AddToPrefixIndex(KeyEntry& entry);

  std::vector<std::string> lines_;
  std::vector<bool> removed_;
  int live_ = 0;
  Place first_ = kNone;  // the place of index 0
  // Keys by their text without the depth prefix.
  std::unordered_map<std::string, KeyEntry> keys_;
  // The top-level keys found by their first bytes: a key occurs in a text only where its first
  // (up to) kPrefix bytes do. Every shorter beginning has an entry too, so that a walk along the
  // text stops as soon as no key begins that way.
  std::unordered_map<std::uint64_t, std::vector<KeyEntry*>> prefixes_;
};

}  // namespace besedka
