// A fallback file ("Base\W1.Dat", "Base\W2.Dat") held in memory for a chat: read whole once,
// then trusted for as long as the file on disk keeps its stamp, with only the entries another
// copy appended to its journal (ListJournal.h) read at each use; it is read again only when
// another writer replaced the file, or when it was changed too recently for its stamp to tell.
// A phrase added is appended to the held entries and to the journal, so a turn writes what it
// added and not the whole file.
//
// Threads: the owner's thread calls everything. Given a background writer, an append is written
// on its thread; a use while it is in flight is answered from what is held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/ReplyList.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

class HeldReplyFile {
 public:
  // `clock` and `saves` are the caller's and outlive this object; without `saves` an append is
  // written before Add() returns.
  explicit HeldReplyFile(std::filesystem::path file, const WallClock& clock = SystemWallClock(),
                         BackgroundSaves* saves = nullptr);

  const std::filesystem::path& path() const { return path_; }

  // The entries as the file and its journal hold them now. Throws FileError::CannotOpen.
  const ReplyList& Current();
  // Adds `phrase` as the last entry (one per line of it). A file cut short is left as it is:
  // written back, it would lose for good what could not be read. Throws FileError (CannotOpen
  // for the read, CannotCreate for a write made at once).
  void Add(std::string_view phrase);
  // Has the file rewritten with its journal's entries and the journal removed (on the writer's
  // thread, given one), so that the file alone holds everything. Throws FileError when written
  // at once.
  void Fold();

  // How many times the file itself has been read: what a benchmark or a test looks at.
  std::uint64_t reads() const { return reads_; }

 private:
  void Reload();
  void CatchUp();
  // Whether an append asked for earlier failed; only looked at once none is in flight.
  bool AnyFailed();

  std::filesystem::path path_;
  const WallClock* clock_;
  BackgroundSaves* saves_;
  ReplyList entries_;
  std::optional<FileStamp> stamp_;  // empty: nothing is held, the next use reads the file
  bool racy_ = false;
  bool damaged_ = false;
  std::int64_t journal_seen_ = 0;
  std::uint64_t journal_writer_ = 0;
  std::uint64_t reads_ = 0;
  // The phrases of appends not yet written, gathered while the writer is busy so that turns
  // coming faster than the disk flushes share one append. Taken whole by the writer; the owner
  // adds to a batch only while it has not been taken.
  struct Batch {
    std::mutex lock;
    std::vector<std::string> phrases;
    bool taken = false;
    bool failed = false;
  };
  std::shared_ptr<Batch> open_;
  // Every batch (and fold) asked for since the last use that found none in flight; each keys its
  // own save, so none gives way to a later one.
  std::vector<std::shared_ptr<Batch>> appending_;
};

// The two fallback files of a folder, as a chat holds them.
class FallbackFiles {
 public:
  FallbackFiles(const WorkFolder& folder, const WallClock& clock = SystemWallClock(),
                BackgroundSaves* saves = nullptr);
  // The held file of that name ("Base\W1.Dat", "Base\W2.Dat"), or none.
  HeldReplyFile* Of(std::string_view name);
  // Both files' journals go into them (HeldReplyFile::Fold).
  void Fold();

 private:
  HeldReplyFile questions_;
  HeldReplyFile statements_;
};

}  // namespace besedka
