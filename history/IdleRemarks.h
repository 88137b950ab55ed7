// The idle timer's tick: after 60 to 90 silent ticks the bot says a line of "Base\Pause.Dat" by
// itself. Remarks reach the dialogue view only, never the transcript or the log.
#pragma once

#include <string>

#include "engine/ChatState.h"
#include "history/Cue.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

// What a tick needs of the window it runs in. Text is code page 1251.
class IdleRemarkHost {
 public:
  virtual ~IdleRemarkHost() = default;
  // Appends the remark as one line of the dialogue view, in the colour of the shared colour
  // picker (ColorDialog1) and the view's current font.
  virtual void AppendRemarkLine(const std::string& remark) = 0;
  virtual void PlayCue(Cue cue) = 0;
};

// The threshold a tick compares PauseTicks with: from 60 to 90, each draw after a reseed.
int DrawIdleThreshold(Random& random);

// One tick (once a second). Returns true when a remark was shown; it then is the current Reply
// and PauseTicks is 0 again. Throws FileError when "Base\Pause.Dat" cannot be read; PauseTicks
// then keeps its count, so the following ticks try again.
bool IdleTick(ChatState& state, IdleRemarkHost& host, const WorkFolder& folder, Random& random);

}  // namespace besedka
