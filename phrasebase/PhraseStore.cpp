#include "phrasebase/PhraseStore.h"

#include <algorithm>
#include <atomic>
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

// Past this many taken-out lines, and more of them than lines kept, the lines are packed again:
// a long run of removals costs its memory back at an amortised O(1) a removal.
constexpr int kCompactAfter = 4096;

}  // namespace

PhraseStore::PhraseStore(std::filesystem::path file, const WallClock& clock, BackgroundSaves* saves)
    : path_(std::move(file)), clock_(&clock), content_(Hold({})), saves_(saves) {}

PhraseStore::PhraseStore(std::vector<std::string> lines)
    : held_(true), content_(Hold(std::move(lines))) {}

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

std::shared_ptr<PhraseStore::Content> PhraseStore::Hold(std::vector<std::string> lines) {
  auto content = std::make_shared<Content>();
  content->live = static_cast<int>(lines.size());
  content->removed.assign(lines.size(), false);
  content->lines = std::move(lines);
  return content;
}

std::optional<FileStamp> PhraseStore::WriteWhole(const std::filesystem::path& path,
                                                 const Content& content) {
  AtomicFileWriter file(path);
  WriteStorageForm(content.lines, content.removed,
                   [&file](std::string_view piece) { file.Write(piece); });
  const FileStamp written = file.Commit();
  // Only a stat of the path gives the status-change time the rename left, which a later
  // rewrite in place (even one that puts the modification time back) changes. If the path
  // already shows another file, someone saved over ours: read theirs next time.
  const std::optional<FileStamp> now = StampOf(path);
  if (now && IsTheWrittenFile(*now, written)) return now;
  return std::nullopt;
}

bool PhraseStore::StillCurrent(const FileStamp& now) const {
  return stamp_ && !racy_ && now == *stamp_;
}

PhraseStore& PhraseStore::Current() {
  TakeIndex();
  // Changes asked to be saved are what the file will hold: no other writer's file may replace
  // them before they are written.
  if (held_ || unsaved_) return *this;
  Settle();
  const std::optional<FileStamp> now = StampOf(path_);
  if (!now) {
    const std::error_code cause = FileError::LastSystemError();
    Forget();
    throw FileError::CannotOpen(path_, cause);
  }
  if (!StillCurrent(*now)) Reload();
  return *this;
}

int PhraseStore::RefreshKeeping(int line) {
  const std::uint64_t reads = reads_;
  Current();
  if (reads_ == reads || replaced_removed_.empty() || line <= 0) return line;
  const auto end =
      replaced_removed_.begin() +
      std::min<std::ptrdiff_t>(line, static_cast<std::ptrdiff_t>(replaced_removed_.size()));
  return line - static_cast<int>(std::count(replaced_removed_.begin(), end, true));
}

const std::string& PhraseStore::Line(int index) const {
  static const std::string kEmpty;
  if (index < 0 || index >= static_cast<int>(content_->lines.size())) return kEmpty;
  return content_->lines[static_cast<std::size_t>(index)];
}

std::vector<std::string> PhraseStore::Entries() const {
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(content_->live));
  for (std::size_t at = 0; at < content_->lines.size(); ++at) {
    if (!content_->removed[at]) entries.push_back(content_->lines[at]);
  }
  return entries;
}

void PhraseStore::Reload() {
  // The clock is read before the file is opened, so a change made after the stamp is taken is
  // stamped no earlier than this moment less one tick.
  const std::int64_t read_at = clock_->NowNanos();
  replaced_removed_.clear();
  if (content_->live != static_cast<int>(content_->lines.size())) {
    replaced_removed_ = content_->removed;
  }
  StorageFormReader reader;
  // The strings of a content no writer holds are filled again rather than made anew.
  if (!shared_ && !Lent()) reader.Reuse(std::move(content_->lines));
  Forget();
  ++reads_;
  // Stamped from the opened file before reading: a change during the read leaves a stamp that
  // differs next time, so the worst case is one needless reload, never a stale list.
  const std::optional<FileStamp> stamp =
      ReadWholeFile(path_, [&reader](std::string_view piece) { reader.Feed(piece); });
  content_ = Hold(reader.Finish());
  damage_ = JudgeStore(content_->lines, reader.Whole());
  stamp_ = stamp;
  const std::int64_t last_change = std::max(stamp->modified_ns, stamp->changed_ns);
  racy_ = last_change > read_at - RacyWindowNanos(stamp->fine_grained);
}

void PhraseStore::Save(const PhraseList& list) { Save(PhraseList(list)); }

void PhraseStore::Save(PhraseList&& list) {
  TakeIndex();
  Forget();
  content_ = Hold(std::move(list.entries()));
  Persist();
}

void PhraseStore::SaveChanges() {
  TakeIndex();
  RequireHeld();
  Persist();
}

void PhraseStore::Persist() {
  if (held_) {
    changed_ = true;
    return;
  }
  if (damage_) throw DamagedFileError(path_, *damage_);
  if (saves_) {
    unsaved_ = true;
    return;
  }
  try {
    const std::optional<FileStamp> stamp = WriteWhole(path_, *content_);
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
  if (!unsaved_) return;
  auto written = std::make_shared<Written>();
  // The job holds the path and a snapshot of its own: the writer touches nothing of the store.
  // Keyed by this store, so a waiting job of ours (an older snapshot) gives way to this one and
  // another store's job on the same path is kept.
  saves_->Save(
      path_,
      [path = path_, snapshot = std::shared_ptr<const Content>(content_), written] {
        written->stamp = WriteWhole(path, *snapshot);
      },
      this);
  shared_ = true;
  writing_ = std::move(written);
  unsaved_ = false;
}

void PhraseStore::IndexInBackground() {
  if (!saves_ || !stamp_ || unsaved_ || indexing_) return;
  auto built = std::make_shared<Built>();
  saves_->Prepare(path_, [snapshot = std::shared_ptr<const Content>(content_), built] {
    built->index.BuildAll(snapshot->lines);
    built->done = true;
  });
  shared_ = true;
  indexing_ = std::move(built);
}

void PhraseStore::FinishSaving() {
  StartSaving();
  Settle();
}

void PhraseStore::Settle() {
  if (!saves_) return;
  saves_->Wait(path_);
  shared_ = false;
  TakeIndex();
  if (!writing_) return;
  const std::optional<FileStamp> stamp = std::exchange(writing_, nullptr)->stamp;
  if (!stamp) return Forget();
  stamp_ = stamp;
  racy_ = false;
}

void PhraseStore::TakeIndex() {
  if (!indexing_) return;
  // Every use takes the index over first, so the lines it was built from are still these.
  saves_->Wait(path_);
  const std::shared_ptr<Built> built = std::exchange(indexing_, nullptr);
  if (built->done) index_ = std::move(built->index);
}

PhraseStore::Content& PhraseStore::Own() {
  // Asking the writer, under its lock, whether every job that was given these lines has ended
  // orders its last read of them before the first change made here.
  if ((shared_ && saves_ && saves_->Busy(path_)) || Lent()) {
    content_ = std::make_shared<Content>(*content_);
  }
  shared_ = false;
  return *content_;
}

namespace {

// What keeps a snapshot's lines alive, and says when the last holder let go of them: on any
// thread, right after its last read of them, which the store's next change must come after.
struct Lease {
  Lease(std::shared_ptr<const void> lines, std::shared_ptr<std::atomic<int>> holders)
      : lines(std::move(lines)), holders(std::move(holders)) {}
  ~Lease() { holders->fetch_sub(1, std::memory_order_release); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;

  std::shared_ptr<const void> lines;
  std::shared_ptr<std::atomic<int>> holders;
};

}  // namespace

std::shared_ptr<const StoreEntries> PhraseStore::Snapshot() {
  TakeIndex();
  if (std::shared_ptr<const StoreEntries> held = lent_.lock(); held && lent_of_ == content_.get()) {
    return held;
  }
  auto holders = std::make_shared<std::atomic<int>>(1);
  auto entries = std::make_shared<const StoreEntries>(
      std::make_shared<const Lease>(content_, holders), content_->lines, content_->removed);
  lent_ = entries;
  lent_of_ = content_.get();
  lent_holders_ = std::move(holders);
  return entries;
}

bool PhraseStore::Lent() const {
  return lent_of_ == content_.get() && lent_holders_ &&
         lent_holders_->load(std::memory_order_acquire) > 0;
}

void PhraseStore::Compact() {
  content_ = Hold(Entries());
  shared_ = false;
  index_.Reset();
}

void PhraseStore::Forget() {
  content_ = Hold({});
  shared_ = false;
  index_.Reset();
  stamp_.reset();
  racy_ = false;
  damage_.reset();
}

void PhraseStore::RequireHeld() const {
  if (!held_ && !stamp_ && !unsaved_ && !writing_)
    throw std::logic_error("the phrase store holds nothing: call Current() first");
}

int PhraseStore::PlaceOf(int entry) const {
  const Content& content = *content_;
  if (entry < 0 || entry >= content.live) return -1;
  if (content.live == static_cast<int>(content.lines.size())) return entry;
  int seen = 0;
  for (std::size_t at = 0; at < content.lines.size(); ++at) {
    if (content.removed[at]) continue;
    if (seen++ == entry) return static_cast<int>(at);
  }
  return -1;
}

void PhraseStore::Replace(int index, std::string text) {
  TakeIndex();
  RequireHeld();
  if (index < 0 || index >= static_cast<int>(content_->lines.size())) return;
  const auto at = static_cast<std::size_t>(index);
  if (content_->removed[at]) return;
  Own().lines[at] = std::move(text);
  // Rare (the phrase store window's edit): the index is built again when next needed.
  index_.Reset();
}

void PhraseStore::SaveNow(FileBatch& batch) {
  if (held_) throw std::logic_error("a held phrase store is saved by its owner");
  TakeIndex();
  RequireHeld();
  if (damage_) throw DamagedFileError(path_, *damage_);
  if (saves_) {
    // What is held is newer than anything the writer has of this store.
    saves_->Wait(path_);
    shared_ = false;
    writing_.reset();
  }
  try {
    std::string bytes;
    WriteStorageForm(content_->lines, content_->removed,
                     [&bytes](std::string_view piece) { bytes.append(piece); });
    batch.Add(path_, std::move(bytes));
    batch.Commit();
  } catch (...) {
    Forget();
    throw;
  }
  unsaved_ = false;
  stamp_ = StampOf(path_);
  racy_ = false;
}

int PhraseStore::FirstAnsweringKeyIn(std::string_view text) {
  TakeIndex();
  return index_.FirstAnsweringKeyIn(content_->lines, text);
}

int PhraseStore::FirstWithWholeKey(std::string_view whole_key) {
  TakeIndex();
  return index_.FirstWithWholeKey(content_->lines, whole_key);
}

int PhraseStore::FirstWithKey(std::string_view key) {
  TakeIndex();
  return index_.FirstWithKey(content_->lines, key);
}

PhraseStore::ChainStep PhraseStore::FollowChain(int context_line, int depth,
                                                std::string_view text) {
  TakeIndex();
  return index_.FollowChain(content_->lines, context_line, depth, text);
}

void PhraseStore::Append(std::string_view text) {
  TakeIndex();
  RequireHeld();
  if (HoldsControlByte(text)) throw RecordError::ControlCharacter(text);
  // The file list's own split, so that the lines are those a saved and read list would hold.
  PhraseList pieces;
  pieces.Append(text);
  Content& content = Own();
  const int first_new = static_cast<int>(content.lines.size());
  for (std::string& piece : pieces.entries()) {
    content.lines.push_back(std::move(piece));
    content.removed.push_back(false);
    ++content.live;
  }
  index_.Appended(content.lines, first_new);
}

void PhraseStore::Remove(int index) {
  TakeIndex();
  RequireHeld();
  if (index < 0 || index >= static_cast<int>(content_->lines.size())) return;
  const auto at = static_cast<std::size_t>(index);
  if (content_->removed[at]) return;
  Content& content = Own();
  content.removed[at] = true;
  --content.live;
  // The header's place cannot stay empty: the next line takes it.
  const int blanks = static_cast<int>(content.lines.size()) - content.live;
  if (index == 0 || (blanks > kCompactAfter && blanks > content.live)) return Compact();
  if (content.lines[at].empty()) return;
  std::string removed;
  removed.swap(content.lines[at]);
  index_.Blanked(content.lines, index, removed);
}

}  // namespace besedka
