// Several files replaced together, all or none: every new content is first written to a
// temporary file beside its target and flushed to disk; then a commit record naming the renames
// is written whole and flushed beside the first file (io/CommitRecord.h), the temporary files are
// renamed over their targets, and the record is removed. A command that changes more than one
// file (the phrase store and its backup, the fallback files) thus never leaves half of its work
// behind: killed between two renames, it leaves the record, and the next start finishes the
// renames (io/UnfinishedCommits.h) before anything reads the files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace besedka {

class FileBatch {
 public:
  // Queues `bytes` as the new content of `path`. An existing file keeps its permissions; a new
  // one gets exactly `mode`, whatever the umask. A link is written through.
  void Add(const std::filesystem::path& path, std::string bytes, mode_t mode = 0600);
  bool empty() const { return files_.empty(); }

  // Writes every queued file. On failure no target has changed (but for a rename refused after
  // the commit record was written, which the system gives no way to undo: the other renames are
  // still made), the temporary files and the record are gone, and FileError::CannotCreate names
  // the file that failed.
  void Commit();

 private:
  struct File {
    std::filesystem::path path;
    std::string bytes;
    mode_t mode;
  };
  std::vector<File> files_;
};

}  // namespace besedka
