/*
 * Completes commits that a stopped run left behind. Each record in the folder is decoded into its
 * pending renames, those whose temporary file remains are carried out, and the record is removed
 * last, so that a run cut short here can be repeated.
 */
#include "io/UnfinishedCommits.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <set>

#include "io/AtomicFile.h"
#include "io/CommitRecord.h"
#include "io/FileError.h"
#include "io/WholeFile.h"

namespace besedka {
namespace {

bool Present(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Renames what is left of one record's renames; the first failure, if any.
std::optional<FileError> FinishRenames(const std::vector<PendingRename>& renames) {
  std::optional<FileError> failure;
  std::set<std::filesystem::path> folders;
  for (const PendingRename& rename : renames) {
    const std::filesystem::path temporary = rename.TemporaryPath();
    if (!Present(temporary)) continue;
    if (::rename(temporary.c_str(), rename.target.c_str()) != 0) {
      if (!failure) failure = FileError::CannotCreate(rename.target, FileError::LastSystemError());
      continue;
    }
    folders.insert(FolderOf(rename.target));
  }
  // These syncs come before the caller unlinks the record: were the removal to reach the disk
  // first, a power cut could lose renames that nothing would then repeat.
  for (const auto& folder : folders) SyncFolder(folder);
  return failure;
}

}  // namespace

bool HasUnfinishedCommits(const std::filesystem::path& folder) {
  return !CommitRecordsIn(folder).empty();
}

void FinishUnfinishedCommits(const std::filesystem::path& folder) {
  std::optional<FileError> failure;
  for (const std::string& name : CommitRecordsIn(folder)) {
    const std::filesystem::path record = folder / name;
    const auto renames = DecodeCommitRecord(ReadFileBytes(record), folder);
    if (renames) {
      if (auto failed = FinishRenames(*renames)) {
        if (!failure) failure = std::move(failed);
        // The record stays so that a later call can retry, while the remaining records still get
        // their turn.
        continue;
      }
    }
    ::unlink(record.c_str());
  }
  SyncFolder(folder);
  if (failure) throw *failure;
}

}  // namespace besedka
