#include "phrasebase/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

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

std::filesystem::path FollowLink(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const auto target = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : target;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  const std::filesystem::path target = FollowLink(path);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") throw FileError::CannotCreate(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";

  // The pid keeps two running copies from sharing one temporary file; a stale one left by a
  // crashed run with the same pid is replaced.
  const std::filesystem::path temp = folder / ("." + name + ".tmp-" + std::to_string(::getpid()));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  }
  if (fd < 0) throw FileError::CannotCreate(path);

  struct stat old_info {};
  bool ok = ::stat(target.c_str(), &old_info) != 0 || S_ISDIR(old_info.st_mode) ||
            ::fchmod(fd, old_info.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw FileError::CannotCreate(path);
  }

  // The rename is durable only once the folder's entry is on disk too; the new content is in
  // place already, so a folder that cannot be synced is not a failure.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
}

}  // namespace besedka
