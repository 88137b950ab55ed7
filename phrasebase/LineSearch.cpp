#include "phrasebase/LineSearch.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <thread>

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
  Reset(
      lines.size(), [&lines](std::size_t i) -> const std::string& { return lines[i]; }, first,
      records);
}

bool LineSearch::Reset(std::size_t count,
                       const std::function<const std::string&(std::size_t)>& line_at,
                       std::size_t first, bool records, std::stop_token stop) {
  const std::array<char, 256>& fold = Folding();
  folded_.clear();
  starts_.clear();
  indexes_.clear();
  positions_.clear();
  result_.clear();
  last_text_.clear();
  last_valid_ = false;
  std::size_t total = 0;
  for (std::size_t i = first; i < count; ++i) total += line_at(i).size() + 1;
  if (total > UINT32_MAX) throw std::length_error("too much text to search");
  folded_.resize(total);
  starts_.reserve(count + 1);
  indexes_.reserve(count);
  std::size_t at = 0;
  for (std::size_t i = first; i < count; ++i) {
    // Looked at between lines, often enough to stop within a millisecond at any store size.
    if (((i - first) & 0xFFF) == 0 && stop.stop_requested()) {
      folded_.clear();
      starts_.clear();
      indexes_.clear();
      starts_.push_back(0);
      return false;
    }
    std::string_view line = line_at(i);
    if (records) line.remove_prefix(std::min(line.find_first_not_of('_'), line.size()));
    starts_.push_back(static_cast<std::uint32_t>(at));
    indexes_.push_back(static_cast<std::uint32_t>(i));
    for (const char c : line) folded_[at++] = fold[static_cast<unsigned char>(c)];
    folded_[at++] = '\n';
  }
  folded_.resize(at);
  starts_.push_back(static_cast<std::uint32_t>(at));
  positions_.resize(indexes_.size());
  for (std::size_t p = 0; p < positions_.size(); ++p) positions_[p] = static_cast<std::uint32_t>(p);
  result_ = indexes_;
  last_valid_ = true;
  return true;
}

const std::vector<std::uint32_t>& LineSearch::Find(std::string_view text) {
  const std::string folded = FoldForSearch(text);
  if (last_valid_ && folded == last_text_) return result_;
  Search(folded, {});
  return result_;
}

std::optional<std::vector<std::uint32_t>> LineSearch::Find(std::string_view text,
                                                           std::stop_token stop) {
  const std::string folded = FoldForSearch(text);
  if (last_valid_ && folded == last_text_) return result_;
  if (!Search(folded, stop)) return std::nullopt;
  return result_;
}

bool LineSearch::Search(const std::string& folded, const std::stop_token& stop) {
  bool done = true;
  if (folded.find('\n') != std::string::npos) {
    positions_.clear();  // no line holds a line break
  } else if (last_valid_ && !last_text_.empty() && folded.find(last_text_) != std::string::npos) {
    done = NarrowTo(folded, stop);
  } else {
    done = SearchAll(folded, stop);
  }
  // A search given up leaves positions_ half done: the next one looks at every line.
  last_valid_ = done;
  last_text_ = done ? folded : std::string();
  result_.clear();
  if (!done) return false;
  result_.reserve(positions_.size());
  for (const std::uint32_t p : positions_) result_.push_back(indexes_[p]);
  return true;
}

std::size_t LineSearch::Parts() const {
  // A pass over a large store takes tens of milliseconds on one core: parts of it run side by
  // side. Below a few megabytes one thread is done before others would have started.
  constexpr std::size_t kMostParts = 4;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(folded_.size() / std::max<std::size_t>(part_bytes_, 1), 1,
                                 std::min(cores, kMostParts));
}

bool LineSearch::InParts(std::size_t parts, std::size_t count, const std::stop_token& stop,
                         const std::function<bool(std::size_t, std::size_t, std::size_t)>& part) {
  const auto bounds = [&](std::size_t k) { return count * k / parts; };
  if (parts == 1) return part(0, 0, count);
  std::vector<char> done(parts, 0);
  {
    std::vector<std::jthread> others;
    others.reserve(parts - 1);
    for (std::size_t k = 1; k < parts; ++k) {
      others.emplace_back([&, k] { done[k] = part(k, bounds(k), bounds(k + 1)); });
    }
    done[0] = part(0, 0, bounds(1));
  }
  return !stop.stop_requested() && std::all_of(done.begin(), done.end(), [](char d) { return d; });
}

bool LineSearch::SearchAll(const std::string& folded, const std::stop_token& stop) {
  positions_.clear();
  const std::size_t lines = indexes_.size();
  if (folded.empty()) {
    positions_.resize(lines);
    for (std::size_t p = 0; p < lines; ++p) positions_[p] = static_cast<std::uint32_t>(p);
    return true;
  }
  if (lines == 0) return true;
  // Each part of the lines is one pass over its text, a slice at a time so that a stop is seen
  // soon; a hit is mapped to its line and the search goes on from the next line. The text holds
  // no line break, so no hit runs across the '\n' that ends a line, nor across the end of a slice
  // or a part, which ends one.
  constexpr std::size_t kSlice = 1 << 18;
  const std::size_t parts = std::min(Parts(), lines);
  std::vector<std::vector<std::uint32_t>> found(parts);
  const std::string_view all = folded_;
  const bool whole =
      InParts(parts, lines, stop, [&](std::size_t k, std::size_t first, std::size_t end) {
        std::vector<std::uint32_t>& out = found[k];
        std::size_t line = first;  // no hit from here on lies in a line before it
        std::size_t from = starts_[first];
        const std::size_t until = starts_[end];
        while (from < until) {
          if (stop.stop_requested()) return false;
          std::size_t slice_end = std::min(until, from + kSlice);
          slice_end = all.find('\n', slice_end - 1) + 1;
          const std::string_view slice = all.substr(0, slice_end);
          while ((from = slice.find(folded, from)) != std::string_view::npos) {
            // Hits come in order and mostly close together: a gallop from the last one's line.
            std::size_t below = line;  // starts_[below] <= from
            std::size_t step = 1;
            // starts_[above] > from, or above == end
            std::size_t above = std::min(end, below + step);
            while (above < end && starts_[above] <= from) {
              below = above;
              step *= 2;
              above = std::min(end, below + step);
            }
            line = static_cast<std::size_t>(
                std::upper_bound(starts_.begin() + static_cast<std::ptrdiff_t>(below),
                                 starts_.begin() + static_cast<std::ptrdiff_t>(above),
                                 static_cast<std::uint32_t>(from)) -
                starts_.begin() - 1);
            out.push_back(static_cast<std::uint32_t>(line));
            from = starts_[++line];
          }
          from = slice_end;
        }
        return true;
      });
  if (!whole) return false;
  for (const std::vector<std::uint32_t>& part : found) {
    positions_.insert(positions_.end(), part.begin(), part.end());
  }
  return true;
}

bool LineSearch::NarrowTo(const std::string& folded, const std::stop_token& stop) {
  const std::string_view all = folded_;
  const std::size_t count = positions_.size();
  const std::size_t parts = std::min(Parts(), std::max<std::size_t>(count, 1));
  // Each part keeps its matches at its own beginning; the parts are then closed up.
  std::vector<std::size_t> kept(parts, 0);
  const bool whole =
      InParts(parts, count, stop, [&](std::size_t k, std::size_t first, std::size_t end) {
        std::size_t& part_kept = kept[k];
        std::size_t to = first;
        for (std::size_t i = first; i < end; ++i) {
          if (((i - first) & 0xFFF) == 0 && stop.stop_requested()) return false;
          const std::uint32_t p = positions_[i];
          const std::string_view line = all.substr(starts_[p], starts_[p + 1] - starts_[p]);
          if (line.find(folded) != std::string_view::npos) positions_[to++] = p;
        }
        part_kept = to - first;
        return true;
      });
  if (!whole) return false;
  std::size_t to = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    const std::size_t first = count * k / parts;
    std::copy(positions_.begin() + static_cast<std::ptrdiff_t>(first),
              positions_.begin() + static_cast<std::ptrdiff_t>(first + kept[k]),
              positions_.begin() + static_cast<std::ptrdiff_t>(to));
    to += kept[k];
  }
  positions_.resize(to);
  return true;
}

std::pair<std::size_t, std::size_t> ChainAround(const std::vector<std::string>& lines,
                                                std::size_t index) {
  return ChainAround(
      lines.size(), [&lines](std::size_t i) -> const std::string& { return lines[i]; }, index);
}

std::pair<std::size_t, std::size_t> ChainAround(
    std::size_t count, const std::function<const std::string&(std::size_t)>& line,
    std::size_t index) {
  if (index == 0 || index >= count) throw std::out_of_range("no such record");
  std::size_t top = index;
  while (top > 1 && !StartsChain(line(top))) --top;
  std::size_t bottom = index;
  while (bottom + 1 < count && !StartsChain(line(bottom + 1))) ++bottom;
  return {top, bottom};
}

}  // namespace besedka
