#include "phrasebase/PhraseStore.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/RecordError.h"
#include "phrasebase/RecordGrammar.h"
#include "phrasebase/StorageForm.h"

namespace besedka {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// How long after a change a stamp cannot tell a further change apart: the kernel stamps files
// from a clock that advances in ticks of a few milliseconds, and some file systems keep whole
// (or even two) seconds only.
std::int64_t RacyWindowNanos(bool fine_grained) {
  return fine_grained ? 100'000'000 : 3 * kNanosPerSecond;
}

// The path shows the file whose descriptor gave `written`: the rename changed only its
// status-change time.
bool IsTheWrittenFile(const FileStamp& now, const FileStamp& written) {
  return now.device == written.device && now.inode == written.inode && now.size == written.size &&
         now.modified_ns == written.modified_ns;
}

// Writes `entries` whole to `path`; the stamp of the file now there, when it is the one written.
std::optional<FileStamp> WriteWhole(const std::filesystem::path& path,
                                    const std::vector<std::string>& entries) {
  AtomicFileWriter file(path);
  WriteStorageForm(entries, [&file](std::string_view piece) { file.Write(piece); });
  const FileStamp written = file.Commit();
  // Only a stat of the path gives the status-change time the rename left, which a later
  // rewrite in place (even one that puts the modification time back) changes. If the path
  // already shows another file, someone saved over ours: read theirs next time.
  const std::optional<FileStamp> now = StampOf(path);
  if (now && IsTheWrittenFile(*now, written)) return now;
  return std::nullopt;
}

}  // namespace

PhraseStore::PhraseStore(std::filesystem::path file, const WallClock& clock, BackgroundSaves* saves)
    : path_(std::move(file)), clock_(&clock), saves_(saves) {}

PhraseStore::~PhraseStore() {
  if (!saves_) return;
  // Owners finish their saves before they let the store go (FinishSaving reports what fails);
  // this is the last chance for one that could not, and a destructor may not throw.
  try {
    StartSaving();
  } catch (...) {
  }
  saves_->Wait(path_);
}

bool PhraseStore::StillCurrent(const FileStamp& now) const {
  return stamp_ && !racy_ && now == *stamp_;
}

const PhraseList& PhraseStore::Current() {
  MakeDeferredEdits();
  // Changes asked to be saved are what the file will hold: no other writer's file may replace
  // them before they are written.
  if (unsaved_) return list_;
  Settle();
  const std::optional<FileStamp> now = StampOf(path_);
  if (!now) {
    const std::error_code cause = FileError::LastSystemError();
    Forget();
    throw FileError::CannotOpen(path_, cause);
  }
  if (!StillCurrent(*now)) Reload();
  return list_;
}

void PhraseStore::Reload() {
  // The clock is read before the file is opened, so a change made after the stamp is taken is
  // stamped no earlier than this moment less one tick.
  const std::int64_t read_at = clock_->NowNanos();
  StorageFormReader reader;
  reader.Reuse(std::move(list_.entries()));
  Forget();
  ++reads_;
  // Stamped from the opened file before reading: a change during the read leaves a stamp that
  // differs next time, so the worst case is one needless reload, never a stale list.
  const std::optional<FileStamp> stamp =
      ReadWholeFile(path_, [&reader](std::string_view piece) { reader.Feed(piece); });
  list_ = PhraseList(reader.Finish());
  stamp_ = stamp;
  const std::int64_t last_change = std::max(stamp->modified_ns, stamp->changed_ns);
  racy_ = last_change > read_at - RacyWindowNanos(stamp->fine_grained);
}

void PhraseStore::Save(const PhraseList& list) { Save(PhraseList(list)); }

void PhraseStore::Save(PhraseList&& list) {
  Settle();
  Forget();
  list_ = std::move(list);
  Persist();
}

void PhraseStore::SaveChanges() {
  Settle();
  RequireHeld();
  Persist();
}

void PhraseStore::Persist() {
  if (saves_) {
    unsaved_ = true;
    return;
  }
  try {
    const std::optional<FileStamp> stamp = WriteWhole(path_, list_.entries());
    if (!stamp) return Forget();
    // This is our own file, whatever the clock says: no other writer can have made it.
    stamp_ = stamp;
    racy_ = false;
  } catch (...) {
    Forget();
    throw;
  }
}

void PhraseStore::StartSaving() {
  if (!unsaved_) return MakeDeferredEdits();
  auto written = std::make_shared<Written>();
  // The writer makes the deferred edits and reads the list in place: nothing else touches the
  // list or its indexes until Settle() has waited for it. The edits are copied (a turn's are a
  // few), so that a save that cannot be queued leaves everything asked for as it was.
  saves_->Save(path_, [this, written, edits = deferred_]() mutable {
    MakeEdits(edits);
    written->stamp = WriteWhole(path_, list_.entries());
  });
  writing_ = std::move(written);
  unsaved_ = false;
  deferred_.clear();
}

void PhraseStore::MakeDeferredEdits() {
  if (deferred_.empty()) return;
  std::vector<Edit> edits = std::move(deferred_);
  deferred_.clear();
  MakeEdits(edits);
}

void PhraseStore::MakeEdits(std::vector<Edit>& edits) {
  for (Edit& edit : edits) {
    if (edit.remove >= 0) {
      RemoveNow(edit.remove);
    } else {
      AppendNow(edit.append);
    }
  }
}

void PhraseStore::IndexInBackground() {
  if (!saves_ || !stamp_ || unsaved_) return;
  MakeDeferredEdits();
  saves_->Prepare(path_, [this] { index_.BuildAll(list_.entries()); });
}

void PhraseStore::FinishSaving() {
  StartSaving();
  Settle();
}

void PhraseStore::Settle() {
  if (!saves_) return;
  saves_->Wait(path_);
  if (!writing_) return;
  const std::optional<FileStamp> stamp = std::exchange(writing_, nullptr)->stamp;
  if (!stamp) return Forget();
  stamp_ = stamp;
  racy_ = false;
}

void PhraseStore::Forget() {
  deferred_.clear();
  list_.Clear();
  index_.Reset();
  stamp_.reset();
  racy_ = false;
}

void PhraseStore::RequireHeld() const {
  if (!stamp_ && !unsaved_ && !writing_)
    throw std::logic_error("the phrase store holds nothing: call Current() first");
}

int PhraseStore::FirstAnsweringKeyIn(std::string_view text) {
  Settle();
  MakeDeferredEdits();
  return index_.FirstAnsweringKeyIn(list_.entries(), text);
}

int PhraseStore::FirstWithWholeKey(std::string_view whole_key) {
  Settle();
  MakeDeferredEdits();
  return index_.FirstWithWholeKey(list_.entries(), whole_key);
}

int PhraseStore::FirstWithKey(std::string_view key) {
  Settle();
  MakeDeferredEdits();
  return index_.FirstWithKey(list_.entries(), key);
}

PhraseStore::ChainStep PhraseStore::FollowChain(int context_line, int depth,
                                                std::string_view text) {
  Settle();
  MakeDeferredEdits();
  return index_.FollowChain(list_.entries(), context_line, depth, text);
}

void PhraseStore::Append(std::string_view text) {
  Settle();
  RequireHeld();
  // Refused here, on the caller's thread, whether the record is added now or deferred.
  if (HoldsControlByte(text)) throw RecordError::ControlCharacter(text);
  // After a deferred removal, in order with it.
  if (!deferred_.empty()) {
    deferred_.push_back(Edit{.remove = -1, .append = std::string(text)});
    return;
  }
  AppendNow(text);
}

void PhraseStore::Remove(int index) {
  Settle();
  RequireHeld();
  // A removal renumbers every later record in the list and its indexes, which takes a while in
  // a large store: with a writer in the background, that is its work, before the save.
  if (saves_ && index >= 0) {
    deferred_.push_back(Edit{.remove = index, .append = {}});
    return;
  }
  RemoveNow(index);
}

void PhraseStore::AppendNow(std::string_view text) {
  const int first_new = list_.Count();
  list_.Append(text);
  index_.Appended(list_.entries(), first_new);
}

void PhraseStore::RemoveNow(int index) {
  if (index < 0 || index >= list_.Count()) return;
  const std::string removed = list_.Get(index);
  list_.Remove(index);
  index_.Removed(list_.entries(), index, removed);
}

}  // namespace besedka
