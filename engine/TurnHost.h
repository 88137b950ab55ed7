// What a turn needs of the front end it runs in. The windows, the terminal chat, the training
// tool (a host that keeps only the view's last two lines) and the tests each implement it. Text
// is code page 1251.
#pragma once

#include <string>

#include "appearance/Cue.h"
#include "appearance/LineLook.h"
#include "selftalk/Mode.h"

namespace besedka {

enum class Cursor { kHourGlass, kNo };

class TurnHost {
 public:
  virtual ~TurnHost() = default;

  virtual Mode CurrentMode() const = 0;
  // The whole text of the input line.
  virtual std::string InputLine() const = 0;
  // The exchange text as last received, line breaks included (the Cpu\Cpu mode's phrase, once
  // the turn's intake has made one line of it).
  virtual std::string ExchangeText() const = 0;

  // The dialogue view: its line count, line i from 0 (empty when out of range), and appending a
  // text in a look; a line break inside the text starts a further line.
  virtual int ViewLineCount() const = 0;
  virtual std::string ViewLine(int i) const = 0;
  virtual void AppendToView(const std::string& text, const LineLook& look) = 0;
  virtual LineLook UserLook() const = 0;
  virtual LineLook ReplyLook() const = 0;

  // The transcript: one entry at its end ("USER:     ..." or "CPU:     ...").
  virtual void AppendToTranscript(const std::string& line) = 0;

  // The mouse cursor of the nine controls that a turn marks busy and then not-allowed.
  virtual void SetCursors(Cursor cursor) = 0;
  virtual void PlayCue(Cue cue) = 0;
  // Empties the input line (a change of the input: the keyboard cue sounds if it held text).
  virtual void ClearInput() = 0;
  // The Cpu\Cpu mode: replace the exchange buffer by the reply and save it to the write path.
  // Throws FileError::CannotCreate when the path cannot be written.
  virtual void PublishReply(const std::string& reply) = 0;
  // A farewell was recognised: start the closing sequence.
  virtual void StartFarewellClose() = 0;
  // The phrase holds a reserved character ("^", "_", ";"): refuse it as the input guard does.
  virtual void RefuseReservedInput() = 0;
  // Nothing of the typed phrase is left once its control characters are gone, or nothing but
  // spaces: nothing is sent.
  virtual void RefuseEmptyInput() = 0;
};

}  // namespace besedka
