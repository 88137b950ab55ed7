// A phrase file read to be changed and written back with its old content kept beside it as
// NAME.bak, as every edit of the phrase store tool and of the phrase store window is saved: the
// bytes as they were on disk go into the backup, the entries are what will be written.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "phrasebase/FileBatch.h"

namespace besedka {

// Queues `bytes`, the file at `path` as it was, as NAME.bak with the permissions the file has.
void QueueBackup(FileBatch& batch, const std::filesystem::path& path, std::string bytes);

struct BackedUpFile {
  std::filesystem::path path;
  std::string bytes;                 // the file as it was read, for NAME.bak
  std::vector<std::string> entries;  // the entries to write
  bool whole = true;                 // the file's form ended where it should (StoreDamage.h)

  // Reads the file and its entries (with the journal beside it: ReadStoreBytes()); throws
  // FileError::CannotOpen.
  static BackedUpFile Load(const std::filesystem::path& path);

  // Queues the entries as the new content of the file and the old bytes as NAME.bak; both get
  // the permissions the file has now.
  void QueueReplacement(FileBatch& batch) const;
  // The same in a batch of its own, committed: both files or neither. Throws
  // FileError::CannotCreate.
  void Replace() const;
};

}  // namespace besedka
