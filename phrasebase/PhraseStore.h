// The phrase store "Base\Words.Dat": the learned keys, their answers and the dialogue chains.
// Index 0 is a header line, never a record. Every use sees what the last writer left on disk,
// another running copy of the program included: the parsed content, and the indexes over it, are
// kept only as long as the file on disk is the same file with the same size and modification
// time. A file this store saved itself is known by the stamp of the very file it wrote, so
// learning costs its saves and no read; any other writer's file is read afresh. (Copies of this
// program always save a new file; only a same-size rewrite in place by another program within
// the file system's clock tick after our own save could pass unseen, and a file system that keeps
// fine-grained timestamps, as ext4 on a recent kernel does, leaves no such tick.)
//
// Given a background writer, the store's saves leave the caller's thread: a save is only asked
// for until StartSaving(), so the two saves of one learning step become one write of the final
// content; the store holds that content as current from the moment it is asked for, and every
// later use waits for the write to end before it looks at the disk again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/StoreAccess.h"
#include "phrasebase/StoreIndex.h"

namespace besedka {

class PhraseStore final : public StoreAccess {
 public:
  // `clock` tells how recent the file's last change is when it is read. Without `saves` every
  // save is written before it returns; with it, saves go to that writer, which must outlive the
  // store.
  explicit PhraseStore(std::filesystem::path file, const WallClock& clock = SystemWallClock(),
                       BackgroundSaves* saves = nullptr);
  PhraseStore(std::filesystem::path file, BackgroundSaves* saves)
      : PhraseStore(std::move(file), SystemWallClock(), saves) {}
  // The store keeps the clock it is given, which must outlive it.
  PhraseStore(std::filesystem::path file, const WallClock&& clock,
              BackgroundSaves* saves = nullptr) = delete;
  // Writes what is still only asked for and waits for it: nothing learned is lost.
  ~PhraseStore() override;
  // The writer reads the held content in place: the store stays where it is.
  PhraseStore(const PhraseStore&) = delete;
  PhraseStore& operator=(const PhraseStore&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The store as it is on disk now; throws FileError::CannotOpen (and forgets what it held).
  // On a file that did not change this costs one stat call. A save still in the background is
  // waited for first; one only asked for is the current content already.
  const PhraseList& Current();
  void Refresh() override { Current(); }
  // A removal left to the writer is made by the next Refresh() or search, before a line is read.
  const std::string& Line(int index) const override { return list_.Get(index); }
  // Writes the list whole (atomically) and holds it as the current content. Throws
  // FileError::CannotCreate, after which nothing is held and the next Current() reads the file.
  // In the background the failure is the writer's to report, and the next use reads the file.
  void Save(const PhraseList& list);
  void Save(PhraseList&& list);

  // Searches over what the last Current() returned, answered as a walk in file order would
  // (see StoreIndex): the first answering top-level key in a phrase, the first record with a
  // whole key or a prefix-less key (-1: none), and one step of the dialogue continuation.
  int FirstAnsweringKeyIn(std::string_view text) override;
  int FirstWithWholeKey(std::string_view whole_key) override;
  int FirstWithKey(std::string_view key) override;
  ChainStep FollowChain(int context_line, int depth, std::string_view text) override;

  // Changes to what the last Current() returned, as PhraseList::Append and Remove make them;
  // SaveChanges() writes them. Throws std::logic_error when nothing is held, and RecordError,
  // changing nothing, for a record that holds a control byte (RecordGrammar).
  // With a writer, a removal and the changes after it are made on its thread as their save
  // starts; any use of the store before that makes them first, so none can tell.
  void Append(std::string_view text) override;
  void Remove(int index) override;
  // Throws FileError::CannotCreate, after which the changes are dropped with everything held.
  void SaveChanges() override;

  // Hands the saves asked for since the last call to the background writer, as one write.
  // Without a writer there is nothing to do: every save was written already.
  void StartSaving();
  // Starts what is asked for and waits until the writer has put it on disk (or failed to).
  void FinishSaving();
  // Has the writer's thread build every index over what the last Current() returned, so that the
  // first turns after a read neither walk the store nor build an index; the next use waits for
  // it. Without a writer, or with nothing held, nothing is done.
  void IndexInBackground();

  // How many times the file was read whole, for tests and benchmarks of what a use costs.
  std::uint64_t reads() const { return reads_; }

 private:
  bool StillCurrent(const FileStamp& now) const;
  void Reload();
  void Persist();
  // Waits for this store's write in the background and takes its outcome.
  void Settle();
  struct Edit {
    int remove = -1;  // the record to remove, or -1: append `append`
    std::string append;
  };
  void MakeDeferredEdits();
  void MakeEdits(std::vector<Edit>& edits);
  void AppendNow(std::string_view text);
  void RemoveNow(int index);
  void Forget();
  void RequireHeld() const;

  std::filesystem::path path_;
  const WallClock* clock_;
  PhraseList list_;
  StoreIndex index_;
  std::optional<FileStamp> stamp_;  // empty: nothing is held, the next Current() reads
  // The file had changed so recently when it was read that a later rewrite within the same clock
  // tick could leave an equal stamp; such a snapshot is read again rather than trusted.
  bool racy_ = false;
  std::uint64_t reads_ = 0;

  BackgroundSaves* saves_ = nullptr;
  // The held content differs from the file's and is yet to be handed to the writer.
  bool unsaved_ = false;
  // Where the writer leaves the stamp of the file it wrote (empty: it failed, or another writer's
  // file took the place of ours); read once the write has ended.
  struct Written {
    std::optional<FileStamp> stamp;
  };
  std::shared_ptr<Written> writing_;
  // A removal and the edits after it, made on the writer's thread as the save starts, or here at
  // the next use if no save is asked for.
  std::vector<Edit> deferred_;
};

}  // namespace besedka
