// The voice and the choice to speak, as the user set them: kept between runs in the user's
// configuration (unlike the appearance, which lasts a run). The store behind it is the windows'
// (QSettings); tests keep it in memory.
#pragma once

#include <string>
#include <vector>

namespace besedka {

struct VoiceSettings {
  bool speak = false;   // "Озвучивать ответы"
  std::string voice;    // the engine's name of the voice; empty: the engine's Russian default
  double rate = 0.0;    // -1 slowest ... 1 fastest
  double volume = 1.0;  // 0 silent ... 1 loudest

  bool operator==(const VoiceSettings&) const = default;
};

// Rate and volume brought into their ranges; anything not a number becomes the default.
VoiceSettings Sanitized(VoiceSettings settings);

class VoiceSettingsStore {
 public:
  virtual ~VoiceSettingsStore() = default;
  // What was saved last, or the defaults when nothing was.
  virtual VoiceSettings Read() const = 0;
  virtual void Write(const VoiceSettings& settings) = 0;
};

// A short list of the voices an engine offers for Russian, for a person to choose from: every
// plain voice, then the first few variants ("Russian+Alex"), each name once, in the engine's order.
std::vector<std::string> ShortVoiceList(const std::vector<std::string>& offered);

}  // namespace besedka
