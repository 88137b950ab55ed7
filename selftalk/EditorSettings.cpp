/*
 * Turns the interval field's text into a number and clamps it only on focus loss, so a half-typed
 * value stays as typed while the tick still gets a usable period.
 */
#include "selftalk/EditorSettings.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace besedka {

int IntervalFromText(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    // Without this check "+-5" would parse as -5, since from_chars takes a minus itself.
    if (text.starts_with('-')) return 1;
  }

  // A 32-bit whole number, as the field holds.
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12a" stops at "a" and gives 1.
  if (error != std::errc() || end != text.data() + text.size()) return 1;
  if (value < INT32_MIN || value > INT32_MAX) return 1;
  return static_cast<int>(value);
}

int IntervalOnFocusLoss(int value) { return std::clamp(value, kMinInterval, kMaxInterval); }

int ExchangePeriod(int value) { return value < 1 ? 1 : value; }

EditorField NextFocusField(Random& random) {
  random.Reseed();
  const int r = random.RandomBelow(6) + 1;
  return r % 2 == 1 ? EditorField::kPath : EditorField::kInterval;
}

}  // namespace besedka
