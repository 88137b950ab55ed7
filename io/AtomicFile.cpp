#include "io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "io/Descriptor.h"
#include "io/FileError.h"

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

// Makes the entries of `folder` durable; a folder that cannot be synced (some file systems
// refuse) is not a failure, since what was renamed into it is in place already.
void SyncFolder(const std::filesystem::path& folder) {
  const Descriptor handle = Descriptor::Open(folder, O_RDONLY | O_DIRECTORY);
  if (handle.valid()) ::fsync(handle.get());
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // A dangling link counts: something is under that name.
  return std::filesystem::symlink_status(path, ec).type() !=
             std::filesystem::file_type::not_found &&
         !ec;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path, mode_t mode)
    : path_(path), target_(FollowLink(path)) {
  const std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") throw FileError::CannotCreate(path_);
  struct stat old_info {};
  const bool exists = ::stat(target_.c_str(), &old_info) == 0;
  // A folder would refuse the rename only after the whole content was written.
  if (exists && S_ISDIR(old_info.st_mode)) throw FileError::CannotCreate(path_);

  // The pid keeps two running copies from sharing one temporary file; a stale one left by a
  // crashed run with the same pid is replaced.
  const std::string prefix = "." + name + ".tmp-";
  RemoveStaleTemporaries(FolderOf(target_), prefix);
  temp_ = FolderOf(target_) / (prefix + std::to_string(::getpid()));
  const int flags = O_WRONLY | O_CREAT | O_EXCL;
  file_ = Descriptor::Open(temp_, flags, mode);
  if (!file_.valid() && errno == EEXIST) {
    ::unlink(temp_.c_str());
    file_ = Descriptor::Open(temp_, flags, mode);
  }
  if (!file_.valid()) throw FileError::CannotCreate(path_);

  // The new file keeps the permissions the old one had.
  ok_ = !exists || ::fchmod(file_.get(), old_info.st_mode & 07777) == 0;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
  if (temp_.empty()) return;
  file_.Close();
  ::unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (ok_ && !sealed_) ok_ = file_.WriteAll(bytes);
}

FileStamp AtomicFileWriter::Seal() {
  struct stat info {};
  bool ok = ok_ && !sealed_ && file_.valid() && ::fsync(file_.get()) == 0 &&
            ::fstat(file_.get(), &info) == 0;
  // A late write error shows up at the close.
  ok = file_.Close() && ok;
  if (!ok) {
    Abandon();
    throw FileError::CannotCreate(path_);
  }
  sealed_ = true;
  return StampFromStat(info);
}

void AtomicFileWriter::Install() {
  if (!sealed_ || temp_.empty() || ::rename(temp_.c_str(), target_.c_str()) != 0) {
    Abandon();
    throw FileError::CannotCreate(path_);
  }
  temp_.clear();
  SyncFolder(FolderOf(target_));
}

bool AtomicFileWriter::InstallIfAbsent() {
  if (!sealed_ || temp_.empty()) throw FileError::CannotCreate(path_);
  bool installed = ::link(temp_.c_str(), target_.c_str()) == 0;
  if (!installed && errno != EEXIST) {
    // A file system without hard links: rename, which replaces, so look once more just before.
    installed = !Exists(target_) && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!installed && !Exists(target_)) {
      Abandon();
      throw FileError::CannotCreate(path_);
    }
  }
  Abandon();
  if (installed) SyncFolder(FolderOf(target_));
  return installed;
}

FileStamp AtomicFileWriter::Commit() {
  const FileStamp stamp = Seal();
  Install();
  return stamp;
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  AtomicFileWriter writer(path, mode);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace besedka
