// The cue player a main window uses when none is given to it (the program gives it SoundCues):
// every request is accepted and nothing sounds.
#pragma once

#include "appearance/Cue.h"

namespace besedka {

class SilentCuePlayer : public CuePlayer {
 public:
  void Play(Cue) override {}
};

}  // namespace besedka
