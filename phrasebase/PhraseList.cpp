#include "phrasebase/PhraseList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "phrasebase/FileError.h"
#include "phrasebase/StorageForm.h"

namespace besedka {
namespace {

// Closes the descriptor on every way out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (a late write error shows up here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads the whole file; false when it cannot be opened or read, or is not a regular file.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return false;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  bytes.clear();
  // The size is a hint only: the file may grow or shrink while it is read.
  std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096;
  bytes.resize(capacity);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(file.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return true;
}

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

// A link is replaced through: the file it points to gets the new content, the link stays.
std::filesystem::path FollowLink(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const auto target = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : target;
}

// Writes bytes as the whole new content of path through a temporary file in the same folder, so
// that neither a crash nor a full disk leaves the old file torn or empty.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path target = FollowLink(path);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") throw FileError::CannotCreate(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::filesystem::path temp = folder / ("." + name + ".tmp-" + std::to_string(::getpid()));

  // A stale temporary file of a crashed run with the same pid is replaced.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    ::unlink(temp.c_str());
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (fd < 0) throw FileError::CannotCreate(path);
  Descriptor file(fd);

  // The new file keeps the permissions the old one had.
  struct stat old_info {};
  bool ok = ::stat(target.c_str(), &old_info) != 0 || S_ISDIR(old_info.st_mode) ||
            ::fchmod(file.get(), old_info.st_mode & 07777) == 0;
  ok = ok && WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
  ok = file.Close() && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw FileError::CannotCreate(path);
  }

  // The rename is durable only once the folder's entry is on disk too. The new content is in
  // place already, so a folder that cannot be synced (some file systems refuse) is not a failure.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
}

}  // namespace

void PhraseList::Load(const std::filesystem::path& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) throw FileError::CannotOpen(path);
  entries_ = ReadStorageForm(bytes);
}

void PhraseList::Save(const std::filesystem::path& path) const {
  ReplaceFile(path, WriteStorageForm(entries_));
}

const std::string& PhraseList::Get(int i) const {
  static const std::string kEmpty;
  if (i < 0 || i >= Count()) return kEmpty;
  return entries_[static_cast<std::size_t>(i)];
}

void PhraseList::Append(std::string_view s) {
  // CR LF, a lone CR and a lone LF each end a line; a break at the very end starts no new line.
  std::size_t start = 0;
  while (start < s.size()) {
    const std::size_t stop = s.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      entries_.emplace_back(s.substr(start));
      return;
    }
    entries_.emplace_back(s.substr(start, stop - start));
    start = stop + ((s[stop] == '\r' && stop + 1 < s.size() && s[stop + 1] == '\n') ? 2 : 1);
  }
  if (s.empty()) entries_.emplace_back();
}

void PhraseList::Remove(int i) {
  if (i < 0 || i >= Count()) return;
  entries_.erase(entries_.begin() + i);
}

}  // namespace besedka
