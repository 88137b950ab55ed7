/*
 * Holds a phrase file as raw bytes and as parsed entries, and queues both in one batch: the bytes
 * for the backup, the entries in storage form for the file itself. Load() fills the struct, its
 * caller changes the entries, and Replace() commits.
 */
#include "phrasebase/BackedUpFile.h"

#include <sys/stat.h>

#include <string_view>

#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/StorageForm.h"

namespace besedka {

BackedUpFile BackedUpFile::Load(const std::filesystem::path& path) {
  BackedUpFile file;
  file.path = path;
  // Beside a chat that is open, the store's journal holds what it learned since its last rewrite.
  file.bytes = ReadStoreBytes(path);
  StorageFormReader reader;
  reader.Feed(file.bytes);
  file.entries = reader.Finish();
  file.whole = reader.Whole();
  return file;
}

namespace {

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  // Only the nine permission bits are kept; a path that stat() cannot examine gives 0600, for its
  // owner alone.
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0600;
}

}  // namespace

void QueueBackup(FileBatch& batch, const std::filesystem::path& path, std::string bytes) {
  std::filesystem::path backup = path;
  backup += ".bak";
  batch.Add(backup, std::move(bytes), ModeOf(path));
}

void BackedUpFile::QueueReplacement(FileBatch& batch) const {
  QueueBackup(batch, path, bytes);
  batch.Add(path, WriteStorageForm(entries), ModeOf(path));
}

void BackedUpFile::Replace() const {
  FileBatch batch;
  QueueReplacement(batch);
  batch.Commit();
}

}  // namespace besedka
