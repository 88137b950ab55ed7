// The phrase store "Base\Words.Dat": the learned keys, their answers and the dialogue chains.
// Index 0 is a header line, never a record. Every use sees what the last writer left on disk,
// another running copy of the program included: the parsed content, and the indexes over it, are
// kept only as long as the file on disk is the same file with the same size and modification
// time. A file this store saved itself is known by the stamp of the very file it wrote, so
// learning costs its saves and no read; any other writer's file is read afresh. (Copies of this
// program always save a new file; only a same-size rewrite in place by another program within
// the file system's clock tick after our own save could pass unseen, and a file system that keeps
// fine-grained timestamps, as ext4 on a recent kernel does, leaves no such tick.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/StoreAccess.h"
#include "phrasebase/StoreIndex.h"

namespace besedka {

class PhraseStore final : public StoreAccess {
 public:
  // `clock` tells how recent the file's last change is when it is read.
  explicit PhraseStore(std::filesystem::path file, const WallClock& clock = SystemWallClock());
  // The store keeps the clock it is given, which must outlive it.
  PhraseStore(std::filesystem::path file, const WallClock&& clock) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The store as it is on disk now; throws FileError::CannotOpen (and forgets what it held).
  // On a file that did not change this costs one stat call.
  const PhraseList& Current();
  void Refresh() override { Current(); }
  const std::string& Line(int index) const override { return list_.Get(index); }
  // Writes the list whole (atomically) and holds it as the current content. Throws
  // FileError::CannotCreate, after which nothing is held and the next Current() reads the file.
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
  // SaveChanges() writes them. Throws std::logic_error when nothing is held.
  void Append(std::string_view text) override;
  void Remove(int index) override;
  // Throws FileError::CannotCreate, after which the changes are dropped with everything held.
  void SaveChanges() override;

  // How many times the file was read whole, for tests and benchmarks of what a use costs.
  std::uint64_t reads() const { return reads_; }

 private:
  bool StillCurrent(const FileStamp& now) const;
  void Reload();
  void Persist();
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
};

}  // namespace besedka
