/*
 * Replays a list of draws parsed from text. With values 7 and 2, RandomBelow(5) gives 2, then 2,
 * then 0.
 */
#include "ui/console/DrawScript.h"

#include <charconv>

namespace besedka {

int DrawScript::RandomBelow(int n) {
  if (n <= 0) return 0;
  if (next_ >= values_.size()) return 0;
  return values_[next_++] % n;
}

std::optional<std::vector<int>> ParseDrawScript(std::string_view text) {
  std::vector<int> values;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item must be consumed, so "3, 0", "3,,1" and a trailing comma are refused.
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || value < 0) {
      return std::nullopt;
    }
    values.push_back(value);
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace besedka
