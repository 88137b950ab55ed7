#include "session/ChatSession.h"

#include <exception>
#include <utility>

#include "history/DialogueLog.h"
#include "io/WallClock.h"
#include "phrasebase/DamagedCopy.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"

namespace besedka {

ChatSession::ChatSession(WorkFolder folder)
    : folder_(std::move(folder)),
      store_(folder_.Resolve(files::kWords), &saves_),
      fallbacks_(folder_, SystemWallClock(), &saves_) {}

// The writer's listener may belong to a front end that is gone by now.
ChatSession::~ChatSession() { saves_.SetListener(nullptr); }

bool ChatSession::ShareFolder() { return lock_.TryTakeShared(folder_); }

void ChatSession::ReadStore() {
  store_.Current();
  store_streak_.Succeeded();
}

int ChatSession::Load() {
  ReadStore();
  const int learned = LearnedCount(store_);
  // While the user types the first phrase.
  store_.IndexInBackground();
  return learned;
}

TurnOutcome ChatSession::Turn(TurnHost& host, Random& random) {
  return RunTurn(state_, host,
                 TurnContext{.folder = folder_,
                             .store = store_,
                             .random = random,
                             .saves = &saves_,
                             .fallbacks = &fallbacks_});
}

bool ChatSession::IdleTick(IdleRemarkHost& host, Random& random) {
  const bool shown = besedka::IdleTick(state_, host, folder_, random);
  if (shown) idle_streak_.Succeeded();
  return shown;
}

namespace {

ChatSession::DamageNote NoteOf(const std::filesystem::path& file, const FileDamage& damage) {
  ChatSession::DamageNote note{.file = file, .damage = damage, .copy = {}, .copy_failure = {}};
  try {
    note.copy = KeepDamagedCopy(file, SystemWallClock());
  } catch (const std::exception& error) {
    note.copy_failure = error.what();
  }
  return note;
}

}  // namespace

std::vector<ChatSession::DamageNote> ChatSession::TakeDamage() {
  std::vector<DamageNote> notes;
  auto judged = [&](const std::filesystem::path& file, const std::optional<FileDamage>& damage) {
    if (!damage) {
      damage_told_.erase(file);
    } else if (damage_told_.insert(file).second) {
      notes.push_back(NoteOf(file, *damage));
    }
  };
  // Before a read of the store has been tried there is nothing to tell of it yet.
  judged(store_.path(), store_.damage());
  if (!fallbacks_judged_) {
    fallbacks_judged_ = true;
    for (std::string_view name : {files::kQuestionReplies, files::kStatementReplies}) {
      const std::filesystem::path file = folder_.Resolve(name);
      try {
        judged(file, ReadJudgedFlatFile(file).damage);
      } catch (const FileError&) {
        // A file that cannot be read is the turn's to report, when it needs it.
      }
    }
  }
  return notes;
}

void ChatSession::AppendLog(const Clock& clock) {
  AppendLogRecord(folder_, store_, transcript_, clock);
}

std::vector<ChatSession::SaveFailure> ChatSession::TakeSaveFailures() {
  std::vector<SaveFailure> failures;
  for (BackgroundSaves::Outcome& outcome : saves_.TakeOutcomes()) {
    // One streak per file, so that one file's failure never hides another's.
    FailureStreak& streak = save_streaks_.Of(outcome.path);
    if (!outcome.failure) {
      streak.Succeeded();
    } else {
      const bool shown = streak.Failed();
      failures.push_back({std::move(*outcome.failure), shown});
    }
  }
  return failures;
}

std::vector<ChatSession::SaveFailure> ChatSession::FinishSaves() {
  store_.FinishSaving();
  // At the end the store's journal goes into the file, so that the files alone hold everything.
  store_.FoldJournal();
  fallbacks_.Fold();
  store_.FinishSaving();
  saves_.WaitAll();
  std::vector<SaveFailure> failures = TakeSaveFailures();
  // Entries another copy appended after this one last read the journal keep the store's own
  // fold from writing it; folded from the disk under the journal's lock, they reach the file
  // too, so the last copy to end leaves the file alone holding everything.
  try {
    if (InspectJournal(store_.path()) == JournalState::kPending) {
      FoldJournalInto(store_.path(), false);
    }
  } catch (const FileError& error) {
    failures.push_back({error, save_streaks_.Of(store_.path()).Failed()});
  }
  return failures;
}

}  // namespace besedka
