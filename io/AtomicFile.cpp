#include "io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "io/CommitRecord.h"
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

// A temporary file's name is the saved file's, then the process and a number of its own, so that
// no two saves ever share one, in one process or in two: ".Words.Dat.tmp-<pid>-<n>".
std::string TemporaryName(const std::string& prefix) {
  static std::atomic<unsigned long> next{0};
  return prefix + std::to_string(::getpid()) + "-" + std::to_string(next.fetch_add(1));
}

// The process that left a temporary file `name` (of either form: "<pid>" from older copies,
// "<pid>-<n>"); 0 when the name is no temporary of this prefix.
pid_t WriterOf(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return 0;
  std::string_view rest = name.substr(prefix.size());
  const auto dash = rest.find('-');
  std::string_view digits = rest.substr(0, dash);
  if (dash != std::string_view::npos) {
    const std::string_view number = rest.substr(dash + 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
      return 0;
    }
  }
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  return static_cast<pid_t>(std::atol(std::string(digits).c_str()));
}

// The temporary files in `folder` (those `writer_of` gives a process for) that processes which
// no longer run left behind (killed in the middle of a save) are removed, so that crashes do not
// pile litter up in the folder. A live process's file is its save in progress and stays; so does
// one that a commit record names, for the start that finishes that write.
template <typename Writer>
void RemoveStaleTemporaries(const std::filesystem::path& folder, Writer writer_of) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = writer_of(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  if (!stale.empty()) {
    // Read only when there is something to remove: most saves find nothing.
    std::vector<std::string> named;
    for (const auto& path : TemporariesNamedByRecords(folder)) {
      named.push_back(path.filename().string());
    }
    for (const std::string& name : stale) {
      if (std::find(named.begin(), named.end(), name) == named.end()) {
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
      }
    }
  }
  ::closedir(dir);
}

// The process that left a temporary file of any saved file: ".NAME.tmp-<pid>-<n>" (or
// ".NAME.tmp-<pid>"); 0 when the name is no temporary.
pid_t AnyWriterOf(std::string_view name) {
  const auto mark = name.rfind(".tmp-");
  if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return 0;
  return WriterOf(name, name.substr(0, mark + 5));
}

}  // namespace

void SyncFolder(const std::filesystem::path& folder) {
  const Descriptor handle = Descriptor::Open(folder, O_RDONLY | O_DIRECTORY);
  if (handle.valid()) ::fsync(handle.get());
}

void RemoveDeadTemporaries(const std::filesystem::path& folder) {
  RemoveStaleTemporaries(folder, AnyWriterOf);
}

namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // A dangling link counts: something is under that name.
  return std::filesystem::symlink_status(path, ec).type() !=
             std::filesystem::file_type::not_found &&
         !ec;
}

bool IsLink(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path, mode_t mode, Links links)
    : path_(path), target_(links == Links::kFollow ? FollowLink(path) : path) {
  // Refused before anything is swept or created, so nothing happens where the link points. A link
  // planted after this check is replaced by the rename, never written through.
  if (links == Links::kRefuse && IsLink(path)) {
    throw FileError::CannotCreate(path_, FileProblem::kSymbolicLink);
  }
  const std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") {
    throw FileError::CannotCreate(path_, std::make_error_code(std::errc::invalid_argument));
  }
  struct stat old_info {};
  const bool exists = ::stat(target_.c_str(), &old_info) == 0;
  // A folder would refuse the rename only after the whole content was written.
  if (exists && S_ISDIR(old_info.st_mode)) {
    throw FileError::CannotCreate(path_, std::make_error_code(std::errc::is_a_directory));
  }

  const std::string prefix = "." + name + ".tmp-";
  RemoveStaleTemporaries(FolderOf(target_),
                         [&prefix](std::string_view entry) { return WriterOf(entry, prefix); });
  const int flags = O_WRONLY | O_CREAT | O_EXCL;
  // A name already taken can only be a crashed run's with the same pid: this process never
  // repeats one. Leave it to the sweep of a later run and take the next.
  for (int attempt = 0; attempt < 100 && !file_.valid(); ++attempt) {
    temp_ = FolderOf(target_) / TemporaryName(prefix);
    file_ = Descriptor::Open(temp_, flags, 0600);
    if (!file_.valid() && errno != EEXIST) break;
  }
  if (!file_.valid()) {
    const std::error_code cause = FileError::LastSystemError();
    temp_.clear();
    throw FileError::CannotCreate(path_, cause);
  }

  // The new file keeps the permissions the old one had; a first one gets `mode` as it is, since
  // the umask of a user's shell (022, say) would leave the dialogue log readable by everyone.
  if (::fchmod(file_.get(), exists ? old_info.st_mode & 07777 : mode) != 0) Fail();
}

void AtomicFileWriter::Fail() {
  if (!error_) error_ = FileError::LastSystemError();
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

void AtomicFileWriter::Abandon() {
  if (temp_.empty()) return;
  file_.Close();
  ::unlink(temp_.c_str());
  temp_.clear();
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (!error_ && !sealed_ && !file_.WriteAll(bytes)) Fail();
}

FileStamp AtomicFileWriter::Seal() {
  if (sealed_ || !file_.valid()) {
    throw FileError::CannotCreate(path_, std::make_error_code(std::errc::bad_file_descriptor));
  }
  struct stat info {};
  if (!error_ && (::fsync(file_.get()) != 0 || ::fstat(file_.get(), &info) != 0)) Fail();
  // A late write error shows up at the close.
  if (!file_.Close()) Fail();
  if (error_) {
    const std::error_code cause = error_;
    Abandon();
    throw FileError::CannotCreate(path_, cause);
  }
  sealed_ = true;
  return StampFromStat(info);
}

void AtomicFileWriter::Install() {
  if (!sealed_ || temp_.empty()) {
    throw FileError::CannotCreate(path_, std::make_error_code(std::errc::bad_file_descriptor));
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    const std::error_code cause = FileError::LastSystemError();
    Abandon();
    throw FileError::CannotCreate(path_, cause);
  }
  temp_.clear();
  SyncFolder(FolderOf(target_));
}

bool AtomicFileWriter::InstallIfAbsent() {
  if (!sealed_ || temp_.empty()) {
    throw FileError::CannotCreate(path_, std::make_error_code(std::errc::bad_file_descriptor));
  }
  bool installed = ::link(temp_.c_str(), target_.c_str()) == 0;
  if (!installed && errno != EEXIST) {
    // A file system without hard links: rename, which replaces, so look once more just before.
    installed = !Exists(target_) && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!installed && !Exists(target_)) {
      const std::error_code cause = FileError::LastSystemError();
      Abandon();
      throw FileError::CannotCreate(path_, cause);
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

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                         Links links) {
  AtomicFileWriter writer(path, mode, links);
  writer.Write(bytes);
  writer.Commit();
}

}  // namespace besedka
