// The phrase store "Base\Words.Dat" held in memory: the learned keys, their answers and the
// dialogue chains. Index 0 is a header line, never a record. A line taken out stays in its place
// as an empty line that no search reads (and that is left out when the store is written), so a
// removal moves no later line and keeps the index up to date at the cost of that one line; line
// numbers have gaps from then on, which no search reads.
//
// Two ways of saving. On disk (the windows, the terminal chat), every use sees what the last
// writer left on disk, another running copy of the program included: the lines, and the indexes
// over them, are kept only as long as the file on disk is the same file with the same size and
// modification time. A file this store saved itself is known by the stamp of the very file it
// wrote, so learning costs its saves and no read; any other writer's file is read afresh. (Copies
// of this program always save a new file; only a same-size rewrite in place by another program
// within the file system's clock tick after our own save could pass unseen, and a file system
// that keeps fine-grained timestamps, as ext4 on a recent kernel does, leaves no such tick.)
// Between rewrites, the changes are appended to the journal beside the file (StoreJournal.h): a
// save writes what changed, and the file is rewritten whole only when the journal has grown past
// a quarter of it (and a megabyte), when the owner folds it in (FoldJournal(): at exit, the
// tool) or when the owner saves a list whole. The file and its journal are one content: a read
// applies the journal's entries, and a later use applies the entries another copy has appended
// since, without reading the file again, so two copies learning at once keep both's learning.
// Held (a training run, the tool), the lines are given once and the owner writes Entries() when
// it chooses; the disk is never looked at.
//
// Threads: the store is its owner's, and only the owner's thread calls it. Given a background
// writer, a save is only asked for until StartSaving(), which hands the writer an immutable
// snapshot of the lines (shared, not copied); a change made while that write is still in flight
// copies the lines first, so the writer never sees a line change under it. Current(),
// FinishSaving() and SaveNow() wait for the store's write to end (the first two before they look
// at the disk again); searches and changes never wait for a save, only, once after the loading
// step, for the index the writer builds (IndexInBackground). A large file is read on several
// threads and indexed on threads of their own (ChunkedRead, BackgroundIndex), which only hand
// back a finished index: until then searches walk the lines and changes wait for it. A file
// that only grew since it was read (another copy appended, or a fresh file read again) keeps
// the index, which takes the new lines on.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "phrasebase/BackgroundIndex.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/ChunkedRead.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/StoreAccess.h"
#include "phrasebase/StoreDamage.h"
#include "phrasebase/StoreEntries.h"
#include "phrasebase/StoreIndex.h"
#include "phrasebase/StoreJournal.h"

namespace besedka {

class PhraseStore final : public StoreAccess {
 public:
  // On disk. `clock` tells how recent the file's last change is when it is read. Without `saves`
  // every save is written before it returns; with it, saves go to that writer, which must
  // outlive the store.
  explicit PhraseStore(std::filesystem::path file, const WallClock& clock = SystemWallClock(),
                       BackgroundSaves* saves = nullptr);
  PhraseStore(std::filesystem::path file, BackgroundSaves* saves)
      : PhraseStore(std::move(file), SystemWallClock(), saves) {}
  // The store keeps the clock it is given, which must outlive it.
  PhraseStore(std::filesystem::path file, const WallClock&& clock,
              BackgroundSaves* saves = nullptr) = delete;
  // Held: these lines, header first, saved by the owner (Entries(), changed()).
  explicit PhraseStore(std::vector<std::string> lines);
  // Writes what is still only asked for and waits for it: nothing learned is lost.
  ~PhraseStore() override;
  PhraseStore(const PhraseStore&) = delete;
  PhraseStore& operator=(const PhraseStore&) = delete;

  // The file; empty for a held store.
  const std::filesystem::path& path() const { return path_; }

  // The store brought up to date with the disk; throws FileError::CannotOpen (and forgets what
  // it held). On a file that did not change this costs one stat call. A save still in the
  // background is waited for first; one only asked for is the current content already. A held
  // store is always current.
  PhraseStore& Current();
  void Refresh() override { Current(); }
  int RefreshKeeping(int line) override;
  // Line `index` as held now: empty when taken out or out of range.
  const std::string& Line(int index) const override;
  // The lines the file holds (or would, once saved), and the same lines in order.
  int Count() const override { return content_->live; }
  std::vector<std::string> Entries() const;
  // The same entries without a copy, for a reader that may be on another thread: while any
  // holder keeps it, the store's changes go to a copy of the lines. Cheap to call again while
  // nothing changed: the same snapshot comes back.
  std::shared_ptr<const StoreEntries> Snapshot();

  // Holds the list as the current content and writes it whole (atomically). Throws
  // FileError::CannotCreate, after which nothing is held and the next Current() reads the file.
  // In the background the failure is the writer's to report, and the next use reads the file.
  void Save(const PhraseList& list);
  void Save(PhraseList&& list);

  // Searches over what is held, answered as a walk in file order would (see StoreIndex): the
  // first answering top-level key in a phrase, the first record with a whole key or a
  // prefix-less key (-1: none), and one step of the dialogue continuation.
  int FirstAnsweringKeyIn(std::string_view text) override;
  int FirstWithWholeKey(std::string_view whole_key) override;
  int FirstWithKey(std::string_view key) override;
  ChainStep FollowChain(int context_line, int depth, std::string_view text) override;

  // Changes to what is held; SaveChanges() writes them (held: marks them for the owner). Throws
  // std::logic_error when nothing is held, and RecordError, changing nothing, for a record that
  // holds a control byte (RecordGrammar). Taking out the header renumbers every line (the one
  // after it becomes the header).
  void Append(std::string_view text) override;
  void Remove(int index) override;
  // Throws FileError::CannotCreate, after which the changes are dropped with everything held.
  void SaveChanges() override;

  // The place of the file's line `entry` (0: the header); -1 when the file has no such line.
  int PlaceOf(int entry) const;
  // Line `index`, one still held, holds `text` instead (a record changed where it stands).
  void Replace(int index, std::string text);
  // On disk: writes what is held now on this thread, with the files of `batch` (all or none),
  // and holds it as the file's content; this store's saves still in the background are waited
  // for first. Throws FileError::CannotCreate, after which nothing is held.
  void SaveNow(FileBatch& batch);

  // Hands the saves asked for since the last call to the background writer, as one write of a
  // snapshot of the whole content. Without a writer there is nothing to do.
  void StartSaving();
  // Starts what is asked for and waits until the writer has put it on disk (or failed to).
  void FinishSaving();
  // On disk: has the file rewritten whole with what is held and its journal emptied (in the
  // background, given a writer), when the journal holds anything. Left for later when another
  // copy's entries came in that this store has not read yet. Throws FileError::CannotCreate
  // without a writer.
  void FoldJournal();
  // Has the writer's thread build every index over a snapshot of what is held, so that the first
  // turns after a read neither walk the store nor build an index; the next use waits for it and
  // takes the index over. Without a writer, or with nothing held, nothing is done.
  void IndexInBackground();

  // How a large file is read: in stretches on several threads unless told otherwise (for tests
  // and benchmarks).
  void SetReadOptions(const ChunkedReadOptions& options) { read_options_ = options; }

  // Held: whether SaveChanges() was called since MarkSaved().
  bool changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }

  // On disk: the damage the last read of the file found (StoreDamage.h). While it holds, every
  // save throws DamagedFileError and learning leaves the store alone, so the file is kept as it is.
  const std::optional<FileDamage>& damage() const { return damage_; }
  bool Damaged() const override { return damage_.has_value(); }

  // How many times the file was read whole, for tests and benchmarks of what a use costs.
  std::uint64_t reads() const { return reads_; }

 private:
  // The lines and which of them are taken out. Once handed to the writer a Content is never
  // changed again.
  struct Content {
    std::vector<std::string> lines;
    std::vector<bool> removed;
    int live = 0;
  };
  // How a save goes about the file: its journal alone, or the whole file too.
  enum class Rewrite { kNo, kIfLarge, kFold, kAlways };
  // What the writer leaves for the owner, read once its job has ended.
  struct Written {
    bool failed = true;  // set until the job ends well; also when another file took our place
    bool rewritten = false;
    std::optional<FileStamp> stamp;  // a rewrite's new file
  };
  // One save, as the writer (or the owner, without one) runs it; it touches nothing of the store.
  struct SaveJob {
    std::filesystem::path path;
    std::string journal;  // the save's entries, encoded; empty: none
    Rewrite rewrite = Rewrite::kNo;
    std::shared_ptr<const Content> snapshot;  // for a rewrite
    std::optional<FileStamp> base;            // the file the snapshot holds with the journal
    std::uint64_t writer = 0;
    std::int64_t seen = 0;
  };
  struct Built {
    StoreIndex index;
    bool done = false;
  };

  static std::shared_ptr<Content> Hold(std::vector<std::string> lines);
  static std::optional<FileStamp> WriteWhole(const std::filesystem::path& path,
                                             const Content& content);
  static void RunSave(const SaveJob& job, Written& written);
  static void SaveOn(const SaveJob& job, Written& written);
  SaveJob NextSave();
  // Takes the outcomes of the saves that have ended.
  void TakeWritten(const std::vector<std::shared_ptr<Written>>& written);
  // Applies the journal's entries not held yet (all of them after a read of the file); reads
  // through `lock` when this store holds it.
  void CatchUp(JournalLock* lock = nullptr);
  void Apply(const JournalEntry& entry);
  // The place of a live line `text`, tried first at `place`; -1 when no live line holds it.
  int FindLine(int place, const std::string& text);
  void Record(JournalEntry entry);
  bool StillCurrent(const FileStamp& now) const;
  void Reload(JournalLock* lock = nullptr);
  // Has the index built aside over the content just read, from the keys the read made.
  void IndexAside(std::vector<StoreIndex::LineKeys> keys, std::shared_ptr<const void> replaced);
  void Persist();
  // Waits for this store's write in the background and takes its outcome.
  void Settle();
  // Waits for the index built in the background and takes it over; a build aside is only taken
  // once finished unless `wait_for_build`.
  void TakeIndex(bool wait_for_build = true);
  // The index to search: a walk of the lines while the build aside runs, else the index.
  StoreIndex& Searching();
  // The content to change: copied first while the writer may still read it.
  Content& Own();
  void Compact();
  void Forget();
  void RequireHeld() const;
  // Whether a snapshot of `content_` is still held by a reader.
  bool Lent() const;

  std::filesystem::path path_;
  const WallClock* clock_ = nullptr;
  bool held_ = false;
  std::shared_ptr<Content> content_;
  StoreIndex index_;
  std::optional<FileStamp> stamp_;  // empty: nothing is held, the next Current() reads
  // The file had changed so recently when it was read that a later rewrite within the same clock
  // tick could leave an equal stamp; such a snapshot is read again rather than trusted.
  bool racy_ = false;
  std::uint64_t reads_ = 0;
  bool changed_ = false;
  std::optional<FileDamage> damage_;

  BackgroundSaves* saves_ = nullptr;
  // The held content differs from the file's and is yet to be handed to the writer.
  bool unsaved_ = false;
  // A job given `content_` may not have ended yet.
  bool shared_ = false;
  std::vector<std::shared_ptr<Written>> writing_;
  // The journal: the changes since the last save was started, the next save's way with the
  // file, how far the journal's entries are held, and the id of this store's entries (drawn
  // again at each read of the file, so the entries written before it are applied by it).
  std::vector<JournalEntry> journal_pending_;
  Rewrite rewrite_ = Rewrite::kIfLarge;
  std::int64_t journal_seen_ = 0;
  std::uint64_t journal_writer_ = 0;
  bool applying_ = false;  // another writer's entries are being applied: not this store's changes
  // The places taken out of the content the last Reload() replaced; empty when it had none.
  std::vector<bool> replaced_removed_;
  std::shared_ptr<Built> indexing_;
  // The last snapshot handed out, the content it shows, and how many of it are still held (1 or
  // 0, let go on whichever thread held it last).
  std::weak_ptr<const StoreEntries> lent_;
  const Content* lent_of_ = nullptr;
  std::shared_ptr<std::atomic<int>> lent_holders_;
  // The index being built over the content a read on several threads left.
  std::unique_ptr<BackgroundIndex> building_;
  StoreIndex walking_;
  ChunkedReadOptions read_options_;
};

}  // namespace besedka
