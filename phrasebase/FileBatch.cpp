#include "phrasebase/FileBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

#include "phrasebase/AtomicFile.h"
#include "phrasebase/FileError.h"

namespace besedka {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Writes and flushes the temporary file; false on any failure, which leaves no temporary file.
bool WriteTemporary(const std::filesystem::path& temp, const std::filesystem::path& target,
                    std::string_view bytes, mode_t mode) {
  struct stat old_info {};
  const bool exists = ::stat(target.c_str(), &old_info) == 0;
  // A folder in the file's place would refuse the rename only after others were done.
  if (exists && S_ISDIR(old_info.st_mode)) return false;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0 && errno == EEXIST) {
    // A stale one of a crashed run with the same pid.
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  }
  if (fd < 0) return false;
  bool ok = !exists || ::fchmod(fd, old_info.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

void FileBatch::Add(const std::filesystem::path& path, std::string bytes, mode_t mode) {
  const std::filesystem::path target = FollowLink(path);
  const std::string name = target.filename().string();
  const std::filesystem::path temp =
      FolderOf(target) / ("." + name + ".batch-" + std::to_string(::getpid()));
  files_.push_back(File{path, target, temp, std::move(bytes), mode});
}

void FileBatch::Commit() {
  std::size_t written = 0;
  auto discard = [&](std::size_t from) {
    for (std::size_t i = from; i < written; ++i) ::unlink(files_[i].temp.c_str());
  };
  for (; written < files_.size(); ++written) {
    File& file = files_[written];
    const std::string name = file.target.filename().string();
    if (name.empty() || name == "." || name == ".." ||
        !WriteTemporary(file.temp, file.target, file.bytes, file.mode)) {
      discard(0);
      throw FileError::CannotCreate(file.path);
    }
  }
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (::rename(files_[i].temp.c_str(), files_[i].target.c_str()) != 0) {
      discard(i);
      throw FileError::CannotCreate(files_[i].path);
    }
  }
  // The renames are durable once the folders' entries are on disk too; the new contents are in
  // place already, so a folder that cannot be synced is not a failure.
  for (const File& file : files_) {
    const int folder = ::open(FolderOf(file.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
  files_.clear();
}

}  // namespace besedka
