// The conversation of a training run: the turn itself (engine/Turn.h) over the Base folder's
// phrase files held in memory (HeldPhraseBase), as the terminal chat would run it for the same
// phrases typed one after another. Its host keeps only what a turn reads of the dialogue view,
// the last two lines and the line count: there are no cues, no transcript and no window to close.
#pragma once

#include <string>

#include "engine/ChatState.h"
#include "engine/Turn.h"
#include "engine/TurnHost.h"
#include "phrasebase/HeldPhraseBase.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

class TrainingSession final : private TurnHost {
 public:
  // Reads the Base files; throws FileError::CannotOpen naming the first that cannot be read.
  TrainingSession(const WorkFolder& folder, Random& random);

  // One phrase as typed into the input line (code page 1251, not empty, at most the line's 255
  // characters). A farewell ends nothing: a training run has no window to close.
  TurnOutcome Send(std::string phrase);
  // A new dialogue: the view is emptied; the conversation state stays, as in the chat.
  void NewDialogue();
  // Writes the files that changed since the last Save, all or none; throws
  // FileError::CannotCreate.
  void Save();

  int LearnedCount() const { return base_.LearnedCount(); }
  // The held phrase store, for what is taught without a turn (a dialogue's chains).
  StoreAccess& Store() { return base_.Store(); }
  const ChatState& state() const { return state_; }

 private:
  Mode CurrentMode() const override { return Mode::kCpuUser; }
  std::string InputLine() const override { return input_; }
  std::string ExchangeText() const override { return {}; }
  int ViewLineCount() const override { return view_count_; }
  std::string ViewLine(int i) const override;
  void AppendToView(const std::string& text, const LineLook& look) override;
  LineLook UserLook() const override { return {}; }
  LineLook ReplyLook() const override { return {}; }
  void AppendToTranscript(const std::string&) override {}
  void SetCursors(Cursor) override {}
  void PlayCue(Cue) override {}
  void ClearInput() override { input_.clear(); }
  void PublishReply(const std::string&) override {}
  void StartFarewellClose() override {}
  void RefuseReservedInput() override { input_.clear(); }
  void RefuseEmptyInput() override { input_.clear(); }

  HeldPhraseBase base_;
  Random& random_;
  ChatState state_;
  std::string input_;
  // The dialogue view's tail: a turn reads only its second to last line, so earlier lines read as
  // empty.
  int view_count_ = 0;
  std::string before_last_;
  std::string last_;
};

}  // namespace besedka
