#include "phrasebase/FileBatch.h"

#include <unistd.h>

#include <exception>
#include <memory>
#include <utility>

#include "io/AtomicFile.h"
#include "io/CommitRecord.h"
#include "io/FileError.h"

namespace besedka {

void FileBatch::Add(const std::filesystem::path& path, std::string bytes, mode_t mode) {
  files_.push_back(File{path, std::move(bytes), mode});
}

void FileBatch::Commit() {
  if (files_.empty()) return;
  // A writer that throws, or is dropped before it is installed, removes its temporary file.
  std::vector<std::unique_ptr<AtomicFileWriter>> writers;
  std::vector<PendingRename> renames;
  for (const File& file : files_) {
    writers.push_back(std::make_unique<AtomicFileWriter>(file.path, file.mode));
    writers.back()->Write(file.bytes);
    writers.back()->Seal();
    renames.push_back({writers.back()->target(), writers.back()->temporary().filename().string()});
  }
  // One rename is all or none by itself.
  if (writers.size() == 1) {
    writers.front()->Install();
    files_.clear();
    return;
  }
  // Beside the first file as the caller named it: Base, where every start looks.
  const std::filesystem::path folder = FolderOf(files_.front().path);
  const std::filesystem::path record = folder / NewCommitRecordName();
  // Whole and flushed (its own atomic write) before the first rename, so that the renames are
  // finished after a kill; a failure here changes nothing yet.
  WriteFileAtomically(record, EncodeCommitRecord(renames, folder), 0600);
  std::exception_ptr failure;
  for (const auto& writer : writers) {
    try {
      writer->Install();
    } catch (const FileError&) {
      if (!failure) failure = std::current_exception();
    }
  }
  ::unlink(record.c_str());
  SyncFolder(folder);
  files_.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace besedka
