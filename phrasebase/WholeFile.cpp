#include "phrasebase/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace besedka {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// Large enough that the system calls cost nothing beside the copying, small enough to stay in
// the processor's cache while it is parsed.
constexpr std::size_t kPieceSize = 1u << 20;

// One buffer per thread, kept: fresh memory of this size costs more in page faults than reading
// a small file does. A read started from inside another's sink gets a buffer of its own.
class PieceBuffer {
 public:
  PieceBuffer() {
    thread_local std::unique_ptr<char[]> kept;
    thread_local bool busy = false;
    if (!busy) {
      if (!kept) kept.reset(new char[kPieceSize]);
      data_ = kept.get();
      busy_ = &busy;
      busy = true;
    } else {
      own_.reset(new char[kPieceSize]);
      data_ = own_.get();
    }
  }
  ~PieceBuffer() {
    if (busy_ != nullptr) *busy_ = false;
  }
  PieceBuffer(const PieceBuffer&) = delete;
  PieceBuffer& operator=(const PieceBuffer&) = delete;
  char* data() const { return data_; }

 private:
  char* data_ = nullptr;
  bool* busy_ = nullptr;
  std::unique_ptr<char[]> own_;
};

std::int64_t Nanos(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

}  // namespace

FileStamp StampFromStat(const struct stat& info) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modified_ns = Nanos(info.st_mtim);
  stamp.changed_ns = Nanos(info.st_ctim);
  stamp.fine_grained = info.st_mtim.tv_nsec != 0 || info.st_ctim.tv_nsec != 0;
  return stamp;
}

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampFromStat(info);
}

std::optional<FileStamp> ReadWholeFile(const std::filesystem::path& path,
                                       const std::function<void(std::string_view)>& sink) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  const FileStamp stamp = StampFromStat(info);
  const PieceBuffer buffer;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), kPieceSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
  }
  return stamp;
}

}  // namespace besedka
