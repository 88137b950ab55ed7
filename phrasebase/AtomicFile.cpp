#include "phrasebase/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "phrasebase/FileError.h"

namespace besedka {

std::filesystem::path FollowLink(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const auto target = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : target;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

namespace {

// The temporary files that saves of `name` by processes that no longer run left behind (killed in
// the middle of a save) are removed, so that crashes do not pile litter up in the folder. A live
// process's file is its save in progress and stays.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || name.size() == prefix.size() ||
        name.size() > prefix.size() + 9) {
      continue;
    }
    const std::string_view digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const auto pid = static_cast<pid_t>(std::atol(std::string(digits).c_str()));
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path, mode_t mode)
    : path_(path), target_(FollowLink(path)) {
  const std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") throw FileError::CannotCreate(path_);

  // The pid keeps two running copies from sharing one temporary file; a stale one left by a
  // crashed run with the same pid is replaced.
  const std::string prefix = "." + name + ".tmp-";
  RemoveStaleTemporaries(FolderOf(target_), prefix);
  temp_ = FolderOf(target_) / (prefix + std::to_string(::getpid()));
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0 && errno == EEXIST) {
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  }
  if (fd_ < 0) throw FileError::CannotCreate(path_);

  // The new file keeps the permissions the old one had.
  struct stat old_info {};
  ok_ = ::stat(target_.c_str(), &old_info) != 0 || S_ISDIR(old_info.st_mode) ||
        ::fchmod(fd_, old_info.st_mode & 07777) == 0;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
}

void AtomicFileWriter::Write(std::string_view bytes) {
  while (ok_ && !bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ok_ = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

FileStamp AtomicFileWriter::Commit() {
  struct stat info {};
  bool ok = ok_ && fd_ >= 0 && ::fsync(fd_) == 0 && ::fstat(fd_, &info) == 0;
  // A late write error shows up at the close.
  ok = fd_ >= 0 && ::close(fd_) == 0 && ok;
  fd_ = -1;
  if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ::unlink(temp_.c_str());
    throw FileError::CannotCreate(path_);
  }

  // The rename is durable only once the folder's entry is on disk too; the new content is in
  // place already, so a folder that cannot be synced (some file systems refuse) is not a failure.
  const int folder_fd = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return StampFromStat(info);
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  AtomicFileWriter writer(path, mode);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace besedka
