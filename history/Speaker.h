// What spoken replies need of a speech engine. The windows' speaker runs in a thread of its own
// and answers through a SpeakerListener later; tests hand in a fake that answers at once or
// never. Texts are code page 1251; voice names are the engine's own (UTF-8).
#pragma once

#include <string>
#include <vector>

#include "history/VoiceSettings.h"

namespace besedka {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts the engine if it has not started (which may take seconds, never on the caller's
  // thread) and asks it for its voices; the answer is SpeakerReady or SpeakerUnavailable.
  virtual void Start() = 0;
  // Speaks `text` with `voice`, cutting off whatever is being said. Returns at once.
  virtual void Say(const std::string& text, const VoiceSettings& voice) = 0;
  // Falls silent.
  virtual void Stop() = 0;
};

// How a speaker answers, on the thread that owns the spoken replies.
class SpeakerListener {
 public:
  virtual ~SpeakerListener() = default;
  // The engine runs and offers these Russian voices (none: it cannot speak Russian).
  virtual void SpeakerReady(const std::vector<std::string>& voices) = 0;
  // The engine cannot be used; `reason` is the line the user is shown (UTF-8).
  virtual void SpeakerUnavailable(const std::string& reason) = 0;
  // A Say has been taken: the engine speaks now.
  virtual void SpeakerStarted() = 0;
  // The engine has fallen silent.
  virtual void SpeakerFinished() = 0;
};

}  // namespace besedka
