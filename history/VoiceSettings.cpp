/*
 * Brings voice settings into range and cuts the engine's voice list down to a short one without
 * duplicates.
 */
#include "history/VoiceSettings.h"

#include <algorithm>
#include <cmath>

namespace besedka {
namespace {

// The variants espeak-ng offers for each of its voices run to two hundred; a handful is a choice.
constexpr std::size_t kMostVariants = 8;

double Clamped(double value, double low, double high, double fallback) {
  // Tested first because std::clamp would let a NaN through; infinities take the fallback too, not
  // the nearer bound.
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

bool IsVariant(const std::string& name) { return name.find('+') != std::string::npos; }

}  // namespace

VoiceSettings Sanitized(VoiceSettings settings) {
  const VoiceSettings defaults;
  settings.rate = Clamped(settings.rate, -1.0, 1.0, defaults.rate);
  settings.volume = Clamped(settings.volume, 0.0, 1.0, defaults.volume);
  return settings;
}

std::vector<std::string> ShortVoiceList(const std::vector<std::string>& offered) {
  std::vector<std::string> plain;
  std::vector<std::string> variants;
  for (const std::string& name : offered) {
    if (name.empty()) continue;
    auto& list = IsVariant(name) ? variants : plain;
    if (std::find(plain.begin(), plain.end(), name) != plain.end()) continue;
    if (std::find(variants.begin(), variants.end(), name) != variants.end()) continue;
    // Only variants are capped: a ninth distinct one is dropped, while plain names after it still
    // get in.
    if (IsVariant(name) && variants.size() >= kMostVariants) continue;
    list.push_back(name);
  }
  // Plain voices go first, each group in the order offered: "a+x", "b", "a" becomes "b", "a",
  // "a+x".
  plain.insert(plain.end(), variants.begin(), variants.end());
  return plain;
}

}  // namespace besedka
