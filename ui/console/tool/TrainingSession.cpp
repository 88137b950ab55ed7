/*
 * Hands phrases to RunTurn with itself as the host: the turn reads input_ and the view's tail
 * through it and works on base_, whose changes stay in memory until Save.
 */
#include "ui/console/tool/TrainingSession.h"

#include <utility>

#include "phrasebase/FileBatch.h"
#include "phrasebase/PhraseList.h"

namespace besedka {

TrainingSession::TrainingSession(const WorkFolder& folder, Random& random)
    : base_(folder), random_(random) {}

TurnOutcome TrainingSession::Send(std::string phrase) {
  input_ = std::move(phrase);
  return RunTurn(state_, *this, base_, random_);
}

void TrainingSession::NewDialogue() {
  view_count_ = 0;
  before_last_.clear();
  last_.clear();
}

void TrainingSession::Save() {
  FileBatch batch;
  for (HeldPhraseBase::Change& change : base_.Changes()) {
    batch.Add(change.path, std::move(change.bytes));
  }
  batch.Commit();
  // Reached only if Commit returns; when it throws, the base is not told its changes were saved.
  base_.MarkSaved();
}

std::string TrainingSession::ViewLine(int i) const {
  // With five lines in the view, index 4 gives last_ and 3 gives before_last_.
  if (i == view_count_ - 1) return last_;
  if (i == view_count_ - 2) return before_last_;
  return {};
}

void TrainingSession::AppendToView(const std::string& text, const LineLook&) {
  // The view's own split: a line break inside the text starts a further line.
  PhraseList lines;
  lines.Append(text);
  for (std::string& line : lines.entries()) {
    before_last_ = std::move(last_);
    last_ = std::move(line);
    ++view_count_;
  }
}

}  // namespace besedka
