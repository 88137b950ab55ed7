/*
 * Loads a file's raw bytes and parses its entries from that same read, then queues both in one
 * batch, backup first.
 */
#include "phrasebase/BackedUpFile.h"

#include <sys/stat.h>

#include <string_view>

#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/StorageForm.h"

namespace besedka {

BackedUpFile BackedUpFile::Load(const std::filesystem::path& path) {
  BackedUpFile file;
  file.path = path;
  file.bytes = ReadFileBytes(path);
  file.entries = ReadStorageForm(file.bytes);
  return file;
}

void BackedUpFile::QueueReplacement(FileBatch& batch) const {
  struct stat info {};
  // Only the permission bits are kept, without setuid, setgid or sticky; if stat fails, both files
  // are queued with owner-only access.
  const mode_t mode = ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0600;
  std::filesystem::path backup = path;
  backup += ".bak";
  batch.Add(backup, bytes, mode);
  batch.Add(path, WriteStorageForm(entries), mode);
}

void BackedUpFile::Replace() const {
  FileBatch batch;
  QueueReplacement(batch);
  batch.Commit();
}

}  // namespace besedka
