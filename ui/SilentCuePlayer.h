// The window's sound cues until the players are wired in: every request is accepted and nothing
// sounds. It keeps the turn's and the effects' calls in place.
#pragma once

#include "engine/Cue.h"

namespace besedka {

class SilentCuePlayer : public CuePlayer {
 public:
  void Play(Cue) override {}
};

}  // namespace besedka
