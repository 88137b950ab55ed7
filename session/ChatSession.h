// One chat over a working folder, as the windows and the terminal chat hold it: the folder and
// the chat's share of its lock, the writer of the background saves, the phrase store, the chat
// state, the transcript and the failure streaks; the loading step, the exit with its log record
// and the wait for the saves. A front end draws the chat; the rules of a chat are kept here.
// Everything is used on the owner's thread; only the writer has a thread of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/ChatState.h"
#include "engine/IdleTick.h"
#include "engine/Turn.h"
#include "engine/TurnHost.h"
#include "history/Clock.h"
#include "history/IdleRemarks.h"
#include "history/Transcript.h"
#include "io/FileError.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/HeldReplyFile.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/StoreDamage.h"
#include "phrasebase/WorkFolder.h"
#include "session/BaseLock.h"
#include "session/FailureStreak.h"
#include "text/Random.h"

namespace besedka {

class ChatSession {
 public:
  // A save that failed; `shown` is true for the first failure of a streak, the one the user is
  // told of (the rest are only logged).
  struct SaveFailure {
    FileError error;
    bool shown;
  };

  // Reads nothing yet: the store is read at the first use or by the loading step.
  explicit ChatSession(WorkFolder folder);
  ~ChatSession();
  ChatSession(const ChatSession&) = delete;
  ChatSession& operator=(const ChatSession&) = delete;

  // Takes the chat's share of the folder's lock, held as long as the session: false when the
  // tool is rewriting the folder, and RewrittenMessage then says so.
  bool ShareFolder();
  std::string RewrittenMessage() const { return BaseLock::RewrittenMessage(folder_); }

  // Reads the phrase store (the window's creation). Throws what reading throws; a success ends
  // the store's failure streak, which the front end marks on a failure (one report for the
  // reads at creation and in the loading step).
  void ReadStore();
  // The loading step: reads the phrase store, starts indexing it in the background and returns
  // the number of learned phrases, 0 for an empty store (its first line is no phrase). Throws
  // as ReadStore does.
  int Load();

  // One turn over the store on disk; the saves it leaves go to the writer.
  TurnOutcome Turn(TurnHost& host, Random& random);
  // One tick of the idle timer: true when a remark was shown, which ends the idle streak. A
  // failure (an unreadable "Base\Pause.Dat") throws; the front end marks `idle_streak()`.
  bool IdleTick(IdleRemarkHost& host, Random& random);

  // A phrase file found damaged: kept as it is and copied aside (DamagedCopy.h), never written,
  // so the chat goes on without learning into it.
  struct DamageNote {
    std::filesystem::path file;
    FileDamage damage;
    std::filesystem::path copy;  // empty when the copy could not be made
    std::string copy_failure;    // why not, then
  };
  // The damage found since the last call, each file told once until it is whole again: the
  // store as its last read found it, the fallback files as the first call finds them. Call it
  // after the loading step and after each turn.
  std::vector<DamageNote> TakeDamage();

  // The exit command's record: appends it to the log, counting the store as its saves leave it.
  void AppendLog(const Clock& clock);

  // The saves that ended since the last call, their failures in order; a success ends the
  // streak.
  std::vector<SaveFailure> TakeSaveFailures();
  // Waits for every save still being written; then as TakeSaveFailures.
  std::vector<SaveFailure> FinishSaves();
  // True while a save is being written or waits to be.
  bool SavesBusy() const { return saves_.Busy(); }
  // Called on the writer's thread each time a save has ended (none: nobody is told).
  void SetSaveListener(std::function<void()> listener) { saves_.SetListener(std::move(listener)); }
  // Waits for every save the writer holds now, without taking their outcomes.
  void AwaitSaves() { saves_.WaitAll(); }

  const WorkFolder& folder() const { return folder_; }
  ChatState& state() { return state_; }
  const ChatState& state() const { return state_; }
  Transcript& transcript() { return transcript_; }
  const Transcript& transcript() const { return transcript_; }
  // For the phrase store window, which shows the store and waits for its saves.
  PhraseStore& store() { return store_; }
  BackgroundSaves& saves() { return saves_; }

  // The store's reads, the self-talk mode's exchange ticks and the idle remarks each report once
  // per streak.
  FailureStreak& store_streak() { return store_streak_; }
  FailureStreak& exchange_streak() { return exchange_streak_; }
  FailureStreak& idle_streak() { return idle_streak_; }

 private:
  WorkFolder folder_;
  BaseLock lock_;
  // Before the store, which hands it its saves and waits for them when it goes.
  BackgroundSaves saves_;
  PhraseStore store_;
  FallbackFiles fallbacks_;
  ChatState state_;
  Transcript transcript_;
  FailureStreak store_streak_;
  FileFailureStreaks save_streaks_;
  FailureStreak idle_streak_;
  FailureStreak exchange_streak_;
  std::set<std::filesystem::path> damage_told_;
  bool fallbacks_judged_ = false;
};

}  // namespace besedka
