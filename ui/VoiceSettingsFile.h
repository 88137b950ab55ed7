// The voice settings in the user's configuration, ${XDG_CONFIG_HOME:-~/.config}/besedka/
// besedka.conf, through QSettings: the one setting the program keeps between runs.
#pragma once

#include "history/VoiceSettings.h"

namespace besedka {

class VoiceSettingsFile : public VoiceSettingsStore {
 public:
  VoiceSettings Read() const override;
  // A file that cannot be written is said on stderr: the choice still holds for this run.
  void Write(const VoiceSettings& settings) override;
};

}  // namespace besedka
