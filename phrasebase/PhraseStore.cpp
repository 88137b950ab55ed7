#include "phrasebase/PhraseStore.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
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

}  // namespace

PhraseStore::PhraseStore(std::filesystem::path file, const WallClock& clock)
    : path_(std::move(file)), clock_(&clock) {}

bool PhraseStore::StillCurrent(const FileStamp& now) const {
  return stamp_ && !racy_ && now == *stamp_;
}

const PhraseList& PhraseStore::Current() {
  const std::optional<FileStamp> now = StampOf(path_);
  if (!now) {
    Forget();
    throw FileError::CannotOpen(path_);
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
  if (!stamp) throw FileError::CannotOpen(path_);
  list_ = PhraseList(reader.Finish());
  stamp_ = stamp;
  const std::int64_t last_change = std::max(stamp->modified_ns, stamp->changed_ns);
  racy_ = last_change > read_at - RacyWindowNanos(stamp->fine_grained);
}

void PhraseStore::Save(const PhraseList& list) { Save(PhraseList(list)); }

void PhraseStore::Save(PhraseList&& list) {
  Forget();
  list_ = std::move(list);
  Persist();
}

void PhraseStore::SaveChanges() {
  RequireHeld();
  Persist();
}

void PhraseStore::Persist() {
  try {
    AtomicFileWriter file(path_);
    WriteStorageForm(list_.entries(), [&file](std::string_view piece) { file.Write(piece); });
    const FileStamp written = file.Commit();
    // Only a stat of the path gives the status-change time the rename left, which a later
    // rewrite in place (even one that puts the modification time back) changes. If the path
    // already shows another file, someone saved over ours: read theirs next time.
    const std::optional<FileStamp> now = StampOf(path_);
    if (now && IsTheWrittenFile(*now, written)) {
      // This is our own file, whatever the clock says: no other writer can have made it.
      stamp_ = now;
      racy_ = false;
    } else {
      Forget();
    }
  } catch (...) {
    Forget();
    throw;
  }
}

void PhraseStore::Forget() {
  list_.Clear();
  index_.Reset();
  stamp_.reset();
  racy_ = false;
}

void PhraseStore::RequireHeld() const {
  if (!stamp_) throw std::logic_error("the phrase store holds nothing: call Current() first");
}

int PhraseStore::FirstAnsweringKeyIn(std::string_view text) {
  return index_.FirstAnsweringKeyIn(list_.entries(), text);
}

int PhraseStore::FirstWithWholeKey(std::string_view whole_key) {
  return index_.FirstWithWholeKey(list_.entries(), whole_key);
}

int PhraseStore::FirstWithKey(std::string_view key) {
  return index_.FirstWithKey(list_.entries(), key);
}

PhraseStore::ChainStep PhraseStore::FollowChain(int context_line, int depth,
                                                std::string_view text) {
  return index_.FollowChain(list_.entries(), context_line, depth, text);
}

void PhraseStore::Append(std::string_view text) {
  RequireHeld();
  const int first_new = list_.Count();
  list_.Append(text);
  index_.Appended(list_.entries(), first_new);
}

void PhraseStore::Remove(int index) {
  RequireHeld();
  if (index < 0 || index >= list_.Count()) return;
  const std::string removed = list_.Get(index);
  list_.Remove(index);
  index_.Removed(list_.entries(), index, removed);
}

}  // namespace besedka
