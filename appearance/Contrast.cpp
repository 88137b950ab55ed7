/*
 * Weighs linearised colour channels into a luminance, compares two luminances as a contrast ratio,
 * and uses that ratio to walk from a preferred grey towards black and towards white until a grey
 * is readable, taking the nearer of the two finds.
 */
#include "appearance/Contrast.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace besedka {
namespace {

double Linear(std::uint8_t channel) {
  const double value = channel / 255.0;
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

Rgb Grey(int level) {
  const auto value = static_cast<std::uint8_t>(level);
  return Rgb{value, value, value};
}

// The first grey from `start` in steps of `step` that reaches the ratio, if any.
std::optional<int> FirstReadable(int start, int step, Rgb background, double ratio) {
  for (int level = start; level >= 0 && level <= 255; level += step) {
    if (ContrastRatio(Grey(level), background) >= ratio) return level;
  }
  return std::nullopt;
}

}  // namespace

double RelativeLuminance(Rgb color) {
  return 0.2126 * Linear(color.red) + 0.7152 * Linear(color.green) + 0.0722 * Linear(color.blue);
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The lighter colour goes on top, which makes the argument order irrelevant; 0.05 keeps the
  // divisor above zero for black.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableGrey(Rgb preferred, Rgb background, double ratio) {
  const int start = preferred.red;
  // Both walks test the start itself first, so a preferred grey that is readable already comes
  // back unchanged.
  const std::optional<int> darker = FirstReadable(start, -1, background, ratio);
  const std::optional<int> lighter = FirstReadable(start, 1, background, ratio);
  if (darker && lighter) {
    // A tie goes to the darker grey: from 100, finds at 90 and 110 give 90.
    return Grey(start - *darker <= *lighter - start ? *darker : *lighter);
  }
  if (darker) return Grey(*darker);
  if (lighter) return Grey(*lighter);
  return ContrastRatio(Grey(0), background) >= ContrastRatio(Grey(255), background) ? Grey(0)
                                                                                    : Grey(255);
}

}  // namespace besedka
