// The idle timer's tick: after 60 to 90 silent ticks the bot says a line of "Base\Pause.Dat" by
// itself. Remarks reach the dialogue view only, never the transcript or the log.
#pragma once

#include <optional>
#include <string>

#include "appearance/Cue.h"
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

// One tick (once a second) of the count of silent ticks `pause_ticks`. Returns the remark when
// one was shown; the count is 0 again then. Throws FileError when "Base\Pause.Dat" cannot be
// read; the count then keeps its value, so the following ticks try again.
std::optional<std::string> IdleRemark(int& pause_ticks, IdleRemarkHost& host,
                                      const WorkFolder& folder, Random& random);

}  // namespace besedka
