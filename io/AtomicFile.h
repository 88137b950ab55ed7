// Replacing a file whole so that a reader never sees it torn or empty: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed over the old one,
// and the folder is flushed so that the rename survives a crash.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "io/Descriptor.h"
#include "io/FileStamp.h"

namespace besedka {

// The file a save of `path` replaces: the target of a link, else `path` itself.
std::filesystem::path FollowLink(const std::filesystem::path& path);
// The folder that holds `file` (".", for a bare name): where its temporary file goes.
std::filesystem::path FolderOf(const std::filesystem::path& file);
// Makes the entries of `folder` durable; a folder that cannot be synced (some file systems
// refuse) is not a failure, since what was renamed into it is in place already.
void SyncFolder(const std::filesystem::path& folder);
// Removes from `folder` the temporary files that saves by processes that no longer run left
// behind, but those a commit record there still names (CommitRecord.h): the start that finishes
// that write puts them in place. Every save sweeps the temporaries of its own file this way.
void RemoveDeadTemporaries(const std::filesystem::path& folder);

// What a save does with a symbolic link under the name it replaces.
enum class Links {
  kFollow,  // the file it points to is replaced, the link stays
  kRefuse,  // FileError with FileProblem::kSymbolicLink: a file others may plant a link under
};

// Writes the new content of `path` in as many pieces as the caller likes, then Commit() puts it
// in place. A link is written through or refused, as `links` says; an existing file keeps its
// permissions, a new one gets exactly `mode`, whatever the umask (the program's files are the
// user's alone); a folder under the name is refused at once. Until the content is in place the old
// file is left as it was; a writer dropped before that removes its temporary file. Failures throw
// FileError::CannotCreate(path) with the system's reason and leave no temporary file. Every
// writer has a temporary file of its own, so two saves of one path, in one process or in two,
// never write into each other's; the last to install wins.
//
// Commit() is Seal() then Install(); callers that replace several files together seal them all
// before installing any, so that a failure to write one changes none.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& path, mode_t mode = 0600,
                            Links links = Links::kFollow);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // A failed write is remembered and reported by Seal().
  void Write(std::string_view bytes);

  // Flushes the content to disk and renames it over the old file. The stamp is the new file's,
  // taken from its own descriptor before the rename: a later stat of the path that shows the same
  // device, inode, size and modification time sees this very file.
  FileStamp Commit();

  // Flushes the content to disk and closes it; nothing is in place yet. Returns the stamp that
  // Commit() would.
  FileStamp Seal();
  // Renames the sealed content over the old file and flushes the folder.
  void Install();
  // Puts the sealed content in place only when nothing is under the name yet, not even what
  // another process put there a moment ago; returns false, changing nothing, when something is.
  bool InstallIfAbsent();

  // The file the content replaces (a link's target), and the temporary file that holds it until
  // it is installed.
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temp_; }

 private:
  void Abandon();
  // Keeps the first failure's reason (errno now) for Seal().
  void Fail();

  std::filesystem::path path_;  // as the caller named it, for the error
  std::filesystem::path target_;
  std::filesystem::path temp_;
  Descriptor file_;
  bool sealed_ = false;
  std::error_code error_;
};

// Writes `bytes` as the whole new content of `path`, as AtomicFileWriter does.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t mode = 0600, Links links = Links::kFollow);

}  // namespace besedka
