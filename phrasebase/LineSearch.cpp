/*
 * Folds every searched line into one string, each ended by a line break, and answers searches by
 * scanning that string. Offsets in `starts_` turn a hit back into a position, and `indexes_` turns
 * the position into the caller's line index. Lines must be loaded before a search, and loaded
 * again when they change, since the folded text is a copy. The result of the last search is kept
 * so that a longer text can narrow it. A separate function finds the bounds of a dialogue chain in
 * the unfolded lines.
 */
#include "phrasebase/LineSearch.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "text/UpperCyrillic.h"

namespace besedka {
namespace {

std::array<char, 256> MakeFolding() {
  std::array<char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char folded = UpperCyrillicByte(static_cast<unsigned char>(byte));
    if (folded >= 'a' && folded <= 'z') folded = static_cast<unsigned char>(folded - 'a' + 'A');
    table[static_cast<std::size_t>(byte)] = static_cast<char>(folded);
  }
  return table;
}

const std::array<char, 256>& Folding() {
  static const std::array<char, 256> table = MakeFolding();
  return table;
}

// An empty line starts no chain, so it stays inside the chain around it.
bool StartsChain(const std::string& line) { return !line.empty() && line[0] != '_'; }

}  // namespace

std::string FoldForSearch(std::string_view cp1251) {
  const std::array<char, 256>& fold = Folding();
  std::string folded(cp1251.size(), '\0');
  for (std::size_t i = 0; i < cp1251.size(); ++i) {
    folded[i] = fold[static_cast<unsigned char>(cp1251[i])];
  }
  return folded;
}

void LineSearch::Reset(const std::vector<std::string>& lines, std::size_t first, bool records) {
  const std::array<char, 256>& fold = Folding();
  folded_.clear();
  starts_.clear();
  indexes_.clear();
  std::size_t total = 0;
  for (std::size_t i = first; i < lines.size(); ++i) total += lines[i].size() + 1;
  // Offsets are kept in 32 bits; the total counts one line break per line.
  if (total > UINT32_MAX) throw std::length_error("too much text to search");
  folded_.reserve(total);
  starts_.reserve(lines.size() + 1);
  indexes_.reserve(lines.size());
  for (std::size_t i = first; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // For an empty line or one of "_" alone the search gives npos, which the minimum cuts to the
    // line's length.
    if (records) line.remove_prefix(std::min(line.find_first_not_of('_'), line.size()));
    starts_.push_back(static_cast<std::uint32_t>(folded_.size()));
    indexes_.push_back(static_cast<std::uint32_t>(i));
    for (const char c : line) folded_ += fold[static_cast<unsigned char>(c)];
    folded_ += '\n';
  }
  // The extra end offset lets the last line be measured like the others.
  starts_.push_back(static_cast<std::uint32_t>(folded_.size()));
  // This is the state an empty search leaves: every line matches, so narrowing and the repeat
  // check start from a valid result.
  last_text_.clear();
  positions_.resize(indexes_.size());
  for (std::size_t p = 0; p < positions_.size(); ++p) positions_[p] = static_cast<std::uint32_t>(p);
  result_ = indexes_;
}

const std::vector<std::uint32_t>& LineSearch::Find(std::string_view text) {
  const std::string folded = FoldForSearch(text);
  if (folded == last_text_) return result_;
  if (folded.find('\n') != std::string::npos) {
    // Folded lines are joined by '\n', so such a text could otherwise match across two lines.
    positions_.clear();  // no line holds a line break
  } else if (!last_text_.empty() && folded.find(last_text_) != std::string::npos) {
    // A line holding the new text must also hold the old one, wherever the old one stands in it.
    NarrowTo(folded);
  } else {
    SearchAll(folded);
  }
  last_text_ = folded;
  result_.clear();
  result_.reserve(positions_.size());
  for (const std::uint32_t p : positions_) result_.push_back(indexes_[p]);
  return result_;
}

void LineSearch::SearchAll(const std::string& folded) {
  positions_.clear();
  if (folded.empty()) {
    for (std::size_t p = 0; p < indexes_.size(); ++p) {
      positions_.push_back(static_cast<std::uint32_t>(p));
    }
    return;
  }
  // One pass over the whole text; a hit is mapped to its line and the search goes on from the
  // next line. The text holds no line break, so no hit runs across the '\n' that ends a line.
  const std::string_view all = folded_;
  std::size_t from = 0;
  while ((from = all.find(folded, from)) != std::string_view::npos) {
    const auto line = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::uint32_t>(from)) -
        starts_.begin() - 1);
    positions_.push_back(static_cast<std::uint32_t>(line));
    from = starts_[line + 1];
  }
}

void LineSearch::NarrowTo(const std::string& folded) {
  const std::string_view all = folded_;
  std::size_t kept = 0;
  for (const std::uint32_t p : positions_) {
    const std::string_view line = all.substr(starts_[p], starts_[p + 1] - starts_[p]);
    // Kept positions are packed to the front in place; `kept` never passes the element being read,
    // so nothing unread is overwritten.
    if (line.find(folded) != std::string_view::npos) positions_[kept++] = p;
  }
  positions_.resize(kept);
}

std::pair<std::size_t, std::size_t> ChainAround(const std::vector<std::string>& lines,
                                                std::size_t index) {
  if (index == 0 || index >= lines.size()) throw std::out_of_range("no such record");
  // For a header, "A^", "_B^", an empty line and "C^", index 2 gives 1 and 3.
  std::size_t top = index;
  while (top > 1 && !StartsChain(lines[top])) --top;
  std::size_t bottom = index;
  while (bottom + 1 < lines.size() && !StartsChain(lines[bottom + 1])) ++bottom;
  return {top, bottom};
}

}  // namespace besedka
