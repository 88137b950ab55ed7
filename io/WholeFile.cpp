#include "io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

#include "io/Descriptor.h"
#include "io/FileError.h"

namespace besedka {
namespace {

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

}  // namespace

Descriptor OpenToRead(const std::filesystem::path& path, std::size_t limit, ReadFrom from,
                      struct stat& info) {
  const auto refused = [&path](std::error_code cause) {
    return FileError::CannotOpen(path, cause);
  };
  const bool streams = from == ReadFrom::kAnyStream;
  // O_NONBLOCK keeps a FIFO from hanging the open; it means nothing for a regular file. A stream
  // the user names is waited on, as its writer is meant to come.
  const bool no_link = from == ReadFrom::kRegularFileNoLink;
  const int flags = streams ? O_RDONLY : O_RDONLY | O_NONBLOCK | (no_link ? O_NOFOLLOW : 0);
  Descriptor file = Descriptor::Open(path, flags);
  if (!file.valid()) {
    const std::error_code cause = FileError::LastSystemError();
    // O_NOFOLLOW says ELOOP for a link, which reads as a loop of links; say what it is.
    struct stat link {};
    if (no_link && errno == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      throw refused(FileProblem::kSymbolicLink);
    }
    throw refused(cause);
  }
  if (::fstat(file.get(), &info) != 0) throw refused(FileError::LastSystemError());
  const bool regular = S_ISREG(info.st_mode);
  const bool stream = S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode);
  if (S_ISDIR(info.st_mode)) throw refused(std::make_error_code(std::errc::is_a_directory));
  if (!(regular || (streams && stream))) throw refused(FileProblem::kNotRegularFile);
  if (regular && static_cast<std::uintmax_t>(info.st_size) > limit) {
    throw refused(FileProblem::kTooLarge);
  }
  return file;
}

FileStamp ReadWholeFile(const std::filesystem::path& path,
                        const std::function<void(std::string_view)>& sink, std::size_t limit,
                        ReadFrom from) {
  const auto refused = [&path](std::error_code cause) {
    return FileError::CannotOpen(path, cause);
  };
  struct stat info {};
  const Descriptor file = OpenToRead(path, limit, from, info);
  const FileStamp stamp = StampFromStat(info);
  const PieceBuffer buffer;
  std::size_t taken = 0;
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), kPieceSize);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw refused(FileError::LastSystemError());
    }
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    // The file may grow while it is read.
    if (size > limit - taken) throw refused(FileProblem::kTooLarge);
    taken += size;
    sink(std::string_view(buffer.data(), size));
  }
  return stamp;
}

std::string ReadFileBytes(const std::filesystem::path& path, std::size_t limit, ReadFrom from) {
  std::string bytes;
  ReadWholeFile(
      path, [&bytes](std::string_view piece) { bytes.append(piece); }, limit, from);
  return bytes;
}

}  // namespace besedka
