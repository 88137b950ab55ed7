// Finding the lines of a phrase file that hold a piece of text, as the phrase store window filters
// its table with every keystroke. Letter case does not count: Russian letters are compared as
// UpperCyrillic makes them, Latin ones as ASCII capitals. A search is one pass over a folded copy
// of the lines made once; a text that extends the previous one only looks again at the lines
// that held the previous one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace besedka {

class LineSearch {
 public:
  // A large text is searched in parts of at least `part_bytes`, side by side.
  static constexpr std::size_t kPartBytes = 4 << 20;
  explicit LineSearch(std::size_t part_bytes = kPartBytes) : part_bytes_(part_bytes) {}

  // Searches `lines` from index `first` on. With `records`, a line is a phrase store record
  // and its depth prefix is not searched: "_" finds nothing that the user did not see.
  void Reset(const std::vector<std::string>& lines, std::size_t first, bool records);
  // The same over `count` lines that `line` gives by index. With `stop`, gives up once a stop is
  // asked for (false), leaving nothing to search.
  bool Reset(std::size_t count, const std::function<const std::string&(std::size_t)>& line,
             std::size_t first, bool records, std::stop_token stop = {});

  // The indexes into the lines given to Reset() of those that hold `text` (code page 1251),
  // ascending; every line from `first` on when `text` is empty.
  const std::vector<std::uint32_t>& Find(std::string_view text);
  // The same, given up once a stop is asked for (nothing); the next search then starts afresh.
  std::optional<std::vector<std::uint32_t>> Find(std::string_view text, std::stop_token stop);

  // The number of lines searched.
  std::size_t size() const { return indexes_.size(); }

 private:
  // How many parts of the lines are searched side by side, each on a thread of its own.
  std::size_t Parts() const;
  // Calls `part` with the number and the bounds of each of `parts` parts of `count` items, side
  // by side; false if any part gave up.
  static bool InParts(std::size_t parts, std::size_t count, const std::stop_token& stop,
                      const std::function<bool(std::size_t, std::size_t, std::size_t)>& part);
  bool Search(const std::string& folded, const std::stop_token& stop);
  bool NarrowTo(const std::string& folded, const std::stop_token& stop);
  bool SearchAll(const std::string& folded, const std::stop_token& stop);

  std::size_t part_bytes_;
  std::string folded_;  // the searched part of every line, folded, each ended by '\n'
  std::vector<std::uint32_t> starts_;   // where each searched line begins in folded_, and the end
  std::vector<std::uint32_t> indexes_;  // the line index of each searched line
  std::string last_text_;
  bool last_valid_ = false;               // positions_ hold the lines that hold last_text_
  std::vector<std::uint32_t> positions_;  // of the last result: positions in indexes_
  std::vector<std::uint32_t> result_;
};

// The folded form of a text that LineSearch compares.
std::string FoldForSearch(std::string_view cp1251);

// The dialogue chain the record at `index` belongs to, as the continuation follows chains: from
// the nearest line at or above it that is not empty and does not begin with "_" (a top-level
// record, or the first record) down to the line before the next such line, or the last line.
// Both ends inclusive; index 0 is the header and never part of a chain.
std::pair<std::size_t, std::size_t> ChainAround(const std::vector<std::string>& lines,
                                                std::size_t index);
// The same over `count` lines that `line` gives by index.
std::pair<std::size_t, std::size_t> ChainAround(
    std::size_t count, const std::function<const std::string&(std::size_t)>& line,
    std::size_t index);

}  // namespace besedka
