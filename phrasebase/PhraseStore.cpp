#include "phrasebase/PhraseStore.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/ChunkedRead.h"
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

// The journal is folded into the file once it passes a quarter of the file's size, so that the
// rewrites cost a turn no more than a few times its own entries, and never below this size.
constexpr std::int64_t kJournalFloor = 1 << 20;

bool JournalTooLarge(std::int64_t journal, std::int64_t store) {
  return journal > std::max(kJournalFloor, store / 4);
}

// From this many lines a store read from the file is indexed on a thread of its own, so that the
// window's thread never spends more than a few milliseconds on an index.
constexpr std::size_t kIndexAsideFrom = std::size_t{1} << 15;

// Whether `lines` begin with every line of `prefix`.
bool StartsWith(const std::vector<std::string>& lines, const std::vector<std::string>& prefix) {
  return lines.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), lines.begin());
}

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
  TakeIndex(/*wait_for_build=*/false);
  // Changes asked to be saved are what the file will hold: no other writer's file may replace
  // them before they are written.
  if (held_ || unsaved_) return *this;
  // While this store's own save is being written, what it holds is newer than the disk; another
  // copy's entries are read at the first use after it, so a turn never waits for the disk.
  if (saves_ && stamp_ && saves_->Busy(path_)) return *this;
  Settle();
  const std::optional<FileStamp> now = StampOf(path_);
  if (!now) {
    const std::error_code cause = FileError::LastSystemError();
    Forget();
    throw FileError::CannotOpen(path_, cause);
  }
  if (!StillCurrent(*now)) {
    Reload();
  } else {
    CatchUp();
  }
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

void PhraseStore::Reload(JournalLock* lock) {
  // The clock is read before the file is opened, so a change made after the stamp is taken is
  // stamped no earlier than this moment less one tick.
  const std::int64_t read_at = clock_->NowNanos();
  replaced_removed_.clear();
  if (content_->live != static_cast<int>(content_->lines.size())) {
    replaced_removed_ = content_->removed;
  }
  // An index over lines with nothing taken out is kept when the file only grew: the lines held
  // are kept for the comparison instead of being filled again.
  const bool may_keep = replaced_removed_.empty() && (building_ || index_.HoldsAny());
  // The strings of a content no writer holds are filled again rather than made anew.
  std::vector<std::string> reuse;
  if (!shared_ && !Lent() && !may_keep) reuse = std::move(content_->lines);
  std::shared_ptr<const Content> replaced = content_;
  std::unique_ptr<BackgroundIndex> build = std::move(building_);
  StoreIndex index = std::move(index_);
  Forget();
  ++reads_;
  // Stamped from the opened file before reading: a change during the read leaves a stamp that
  // differs next time, so the worst case is one needless reload, never a stale list.
  ChunkedRead read = ReadStorageFormFile(path_, std::move(reuse), read_options_);
  content_ = Hold(std::move(read.entries));
  damage_ = JudgeStore(content_->lines, read.whole);
  stamp_ = read.stamp;
  const std::int64_t last_change = std::max(stamp_->modified_ns, stamp_->changed_ns);
  racy_ = last_change > read_at - RacyWindowNanos(stamp_->fine_grained);
  journal_seen_ = 0;
  journal_writer_ = NewJournalWriter();
  if (may_keep && StartsWith(content_->lines, replaced->lines)) {
    // Only appended (or the same file read again): the index, or its build, goes on.
    index_ = std::move(index);
    building_ = std::move(build);
    if (!building_) index_.Appended(content_->lines, static_cast<int>(replaced->lines.size()));
  } else {
    build.reset();
    if (!read.keys.empty() || content_->lines.size() >= kIndexAsideFrom) {
      // What the read replaced is freed on the builder's thread: a million strings take a while.
      IndexAside(
          std::move(read.keys),
          std::make_shared<std::pair<std::shared_ptr<const Content>, std::vector<std::string>>>(
              std::move(replaced), std::move(read.unused)));
    }
  }
  CatchUp(lock);
}

void PhraseStore::IndexAside(std::vector<StoreIndex::LineKeys> keys,
                             std::shared_ptr<const void> replaced) {
  try {
    building_ = std::make_unique<BackgroundIndex>(content_, content_->lines, std::move(keys),
                                                  std::move(replaced), ReadThreads(read_options_));
  } catch (const std::system_error&) {
    // No thread to build on: the searches build what they need as they go.
  }
}

void PhraseStore::CatchUp(JournalLock* lock) {
  if (!stamp_) return;
  const std::optional<JournalRead> read = lock ? std::optional(lock->Read(*stamp_, journal_seen_))
                                               : ReadJournal(path_, *stamp_, journal_seen_);
  if (!read) return;  // a writer holds the journal: its entries are read at the next use
  if (!read->names_store) {
    journal_seen_ = 0;
    return;
  }
  applying_ = true;
  for (const JournalRecord& record : read->records) {
    if (record.writer != journal_writer_) Apply(record.entry);
  }
  applying_ = false;
  journal_seen_ = read->end;
}

void PhraseStore::Apply(const JournalEntry& entry) {
  switch (entry.kind) {
    case JournalEntry::Kind::kAppend:
      // A line the store refuses was never written by a store; it is left out, as a torn one is.
      if (!HoldsControlByte(entry.text)) Append(entry.text);
      return;
    case JournalEntry::Kind::kRemove:
      if (const int place = FindLine(entry.place, entry.text); place >= 0) Remove(place);
      return;
    case JournalEntry::Kind::kReplace:
      if (const int place = FindLine(entry.place, entry.text); place >= 0) {
        Replace(place, entry.replacement);
      }
      return;
  }
}

int PhraseStore::FindLine(int place, const std::string& text) {
  const Content& content = *content_;
  const auto live = [&content, &text](int at) {
    const auto index = static_cast<std::size_t>(at);
    return at >= 0 && index < content.lines.size() && !content.removed[index] &&
           content.lines[index] == text;
  };
  if (live(place)) return place;
  // Another copy numbers its lines otherwise; a record's whole key is nearly always its own.
  if (const std::size_t caret = text.find('^'); caret != std::string::npos && caret > 0) {
    const int found =
        Searching().FirstWithWholeKey(content.lines, std::string_view(text).substr(0, caret));
    if (live(found)) return found;
  }
  for (int at = static_cast<int>(content.lines.size()) - 1; at >= 0; --at) {
    if (live(at)) return at;
  }
  return -1;
}

void PhraseStore::Record(JournalEntry entry) {
  if (held_ || applying_) return;
  journal_pending_.push_back(std::move(entry));
}

void PhraseStore::Save(const PhraseList& list) { Save(PhraseList(list)); }

void PhraseStore::Save(PhraseList&& list) {
  TakeIndex();
  Forget();
  content_ = Hold(std::move(list.entries()));
  rewrite_ = Rewrite::kAlways;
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
  auto written = std::make_shared<Written>();
  try {
    RunSave(NextSave(), *written);
  } catch (...) {
    Forget();
    throw;
  }
  TakeWritten({written});
}

PhraseStore::SaveJob PhraseStore::NextSave() {
  SaveJob job;
  job.path = path_;
  job.rewrite = std::exchange(rewrite_, Rewrite::kIfLarge);
  // A file read too soon after its change cannot be told from a later change by its stamp, so
  // it would be read again at every use: the first save makes it this store's own file.
  if (racy_ && job.rewrite == Rewrite::kIfLarge) job.rewrite = Rewrite::kFold;
  if (!journal_pending_.empty() && job.rewrite != Rewrite::kAlways) {
    job.journal = EncodeJournalSave(journal_writer_, journal_pending_);
  }
  journal_pending_.clear();
  job.writer = journal_writer_;
  job.seen = journal_seen_;
  job.base = stamp_;
  if (job.rewrite == Rewrite::kIfLarge) {
    // Only a save that may rewrite the file holds a snapshot: any other leaves the next change
    // free to change the lines in place.
    std::error_code error;
    const auto journal = std::filesystem::file_size(JournalPathOf(path_), error);
    const std::int64_t store = stamp_ ? stamp_->size : 0;
    const std::int64_t held = error ? 0 : static_cast<std::int64_t>(journal);
    if (!JournalTooLarge(held + static_cast<std::int64_t>(job.journal.size()), store)) {
      job.rewrite = Rewrite::kNo;
    }
  }
  if (job.rewrite != Rewrite::kNo) {
    job.snapshot = content_;
    shared_ = true;
  }
  return job;
}

void PhraseStore::RunSave(const SaveJob& job, Written& written) {
  try {
    SaveOn(job, written);
  } catch (const FileError& error) {
    // The file and its journal are one content to the user: a failure names the phrase file.
    if (error.path() == job.path) throw;
    throw FileError::CannotCreate(job.path, error.cause());
  }
}

void PhraseStore::SaveOn(const SaveJob& job, Written& written) {
  const std::filesystem::path journal = JournalPathOf(job.path);
  if (job.rewrite == Rewrite::kFold && job.journal.empty() && !std::filesystem::exists(journal)) {
    written.failed = false;
    return;
  }
  JournalLock lock(job.path);
  const auto rewrite = [&] {
    written.stamp = WriteWhole(job.path, *job.snapshot);
    // Another writer's file took the place of ours: nothing of what is held can be trusted.
    if (!written.stamp) return;
    lock.Remove();
    written.rewritten = true;
    written.failed = false;
  };
  const std::optional<FileStamp> store = StampOf(job.path);
  if (job.rewrite == Rewrite::kAlways || !store) {
    if (job.snapshot) return rewrite();
    throw FileError::CannotCreate(job.path,
                                  std::make_error_code(std::errc::no_such_file_or_directory));
  }
  if (!job.journal.empty()) {
    try {
      lock.Adopt(*store);
      lock.Append(job.journal);
    } catch (const FileError&) {
      // A failed first save (a full disk) leaves no empty journal behind.
      try {
        if (!lock.HoldsEntries()) lock.Remove();
      } catch (const FileError&) {
      }
      throw;
    }
  }
  written.failed = false;
  if (job.rewrite == Rewrite::kNo) return;
  // A journal naming another file holds nothing that file lacks, or nothing it may have.
  if (!lock.Names(*store)) {
    if (job.rewrite == Rewrite::kFold) lock.Remove();
    return;
  }
  // Folded only when the file and the journal hold nothing the snapshot lacks: another copy's
  // entries, or its rewrite, are first read by the owner, and the fold comes at a later save.
  if (!job.base || !IsTheWrittenFile(*store, *job.base) || !lock.OnlyFrom(job.seen, job.writer)) {
    return;
  }
  if (job.rewrite == Rewrite::kFold && !lock.HoldsEntries()) return lock.Remove();
  if (job.rewrite == Rewrite::kFold || JournalTooLarge(lock.size(), store->size)) rewrite();
}

void PhraseStore::TakeWritten(const std::vector<std::shared_ptr<Written>>& written) {
  const bool failed = std::any_of(written.begin(), written.end(),
                                  [](const std::shared_ptr<Written>& w) { return w->failed; });
  if (failed) return Forget();
  for (const std::shared_ptr<Written>& w : written) {
    if (!w->rewritten) continue;
    // This is our own file, whatever the clock says: no other writer can have made it.
    stamp_ = w->stamp;
    racy_ = false;
    journal_seen_ = 0;
  }
}

void PhraseStore::StartSaving() {
  if (!unsaved_) return;
  auto written = std::make_shared<Written>();
  // The job holds what it writes: the writer touches nothing of the store. Keyed by the job
  // itself, so no save gives way to a later one: each carries only its own entries.
  saves_->Save(
      path_, [job = NextSave(), written] { RunSave(job, *written); }, written.get());
  writing_.push_back(std::move(written));
  unsaved_ = false;
}

void PhraseStore::IndexInBackground() {
  if (!saves_ || !stamp_ || unsaved_ || indexing_ || building_ || index_.Complete()) return;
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

void PhraseStore::FoldJournal() {
  if (held_) return;
  Settle();
  // A damaged file is never written over: it and its journal stay as they are.
  if (!stamp_ || unsaved_ || damage_) return;
  try {
    // What another copy appended goes into the file too, else the fold would wait for it.
    CatchUp();
  } catch (const FileError&) {
    // Not folded: the file and its journal still hold everything, and the next start reads both.
    return;
  }
  rewrite_ = Rewrite::kFold;
  if (saves_) {
    unsaved_ = true;
    return StartSaving();
  }
  Persist();
}

void PhraseStore::Settle() {
  if (!saves_) return;
  saves_->Wait(path_);
  shared_ = false;
  TakeIndex(/*wait_for_build=*/false);
  if (writing_.empty()) return;
  TakeWritten(std::exchange(writing_, {}));
}

void PhraseStore::TakeIndex(bool wait_for_build) {
  if (building_ && (wait_for_build || building_->Ready())) {
    // The build's lines are the first of those held: the file grew since, and nothing changed.
    index_ = building_->Take();
    const int covered = building_->covered();
    building_.reset();
    index_.Appended(content_->lines, covered);
  }
  if (!indexing_) return;
  // Every use takes the index over first, so the lines it was built from are still these.
  saves_->Wait(path_);
  const std::shared_ptr<Built> built = std::exchange(indexing_, nullptr);
  if (built->done) index_ = std::move(built->index);
}

StoreIndex& PhraseStore::Searching() {
  if (building_ && !building_->Ready()) {
    // A fresh index walks the lines at its first query: the reply never waits for the build.
    walking_.Reset();
    return walking_;
  }
  TakeIndex();
  return index_;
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
  building_.reset();
  journal_pending_.clear();
  rewrite_ = Rewrite::kIfLarge;
  content_ = Hold({});
  shared_ = false;
  index_.Reset();
  stamp_.reset();
  racy_ = false;
  damage_.reset();
}

void PhraseStore::RequireHeld() const {
  if (!held_ && !stamp_ && !unsaved_ && writing_.empty())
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
  Record({JournalEntry::Kind::kReplace, index, content_->lines[at], text});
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
    // What is held is newer than anything the writer has of this store; its entries are in the
    // journal already, and read back below if another writer's file came in meanwhile.
    saves_->Wait(path_);
    shared_ = false;
    writing_.clear();
  }
  try {
    // Under the journal's lock no other copy appends or rewrites until the journal is emptied:
    // what they appended is taken in first, and nothing they write later is lost.
    JournalLock lock(path_);
    const std::optional<FileStamp> now = StampOf(path_);
    if (now && stamp_ && !IsTheWrittenFile(*now, *stamp_)) {
      // Another writer's file: read it, then make this store's changes not yet saved on it.
      std::vector<JournalEntry> mine = std::move(journal_pending_);
      Reload(&lock);
      for (const JournalEntry& entry : mine) Apply(entry);
    } else {
      CatchUp(&lock);
    }
    std::string bytes;
    WriteStorageForm(content_->lines, content_->removed,
                     [&bytes](std::string_view piece) { bytes.append(piece); });
    batch.Add(path_, std::move(bytes));
    batch.Commit();
    stamp_ = StampOf(path_);
    lock.Remove();
    journal_seen_ = 0;
  } catch (...) {
    Forget();
    throw;
  }
  journal_pending_.clear();
  rewrite_ = Rewrite::kIfLarge;
  unsaved_ = false;
  racy_ = false;
}

int PhraseStore::FirstAnsweringKeyIn(std::string_view text) {
  return Searching().FirstAnsweringKeyIn(content_->lines, text);
}

int PhraseStore::FirstWithWholeKey(std::string_view whole_key) {
  return Searching().FirstWithWholeKey(content_->lines, whole_key);
}

int PhraseStore::FirstWithKey(std::string_view key) {
  return Searching().FirstWithKey(content_->lines, key);
}

PhraseStore::ChainStep PhraseStore::FollowChain(int context_line, int depth,
                                                std::string_view text) {
  return Searching().FollowChain(content_->lines, context_line, depth, text);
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
    Record({JournalEntry::Kind::kAppend, static_cast<int>(content.lines.size()), piece, {}});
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
  Record({JournalEntry::Kind::kRemove, index, content_->lines[at], {}});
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
