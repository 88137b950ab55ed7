// The phrase store "Base\Words.Dat": the learned keys, their answers and the dialogue chains.
// Index 0 is a header line, never a record. Every use sees what the last writer left on disk,
// another running copy of the program included: the parsed content is kept only as long as the
// file on disk is the same file with the same size and modification time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "phrasebase/PhraseList.h"

namespace besedka {

class PhraseStore {
 public:
  explicit PhraseStore(std::filesystem::path file);

  const std::filesystem::path& path() const { return path_; }

  // The store as it is on disk now; throws FileError::CannotOpen (and forgets what it held).
  // On a file that did not change this costs one stat call.
  const PhraseList& Current();
  // Writes the list whole (atomically); the next Current() reads it back from disk. Throws
  // FileError::CannotCreate.
  void Save(const PhraseList& list);

 private:
  // What stat said of the file: which file it is, its size, and when it was last changed.
  struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    bool fine_grained = false;  // the file system keeps timestamps finer than a second
    bool operator==(const FileStamp&) const = default;
  };

  static std::optional<FileStamp> StampOf(const std::filesystem::path& path);
  void Reload();
  void Forget();

  std::filesystem::path path_;
  PhraseList list_;
  std::optional<FileStamp> stamp_;  // empty: nothing is held, the next Current() reads
  // The file had changed so recently when it was read that a later rewrite within the same clock
  // tick could leave an equal stamp; such a snapshot is read again rather than trusted.
  bool racy_ = false;
};

}  // namespace besedka
