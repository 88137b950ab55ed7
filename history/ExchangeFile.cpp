#include "history/ExchangeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "phrasebase/AtomicFile.h"
#include "phrasebase/FileError.h"

namespace besedka {
namespace {

// Turns bytes into exchange text piece by piece; a CR at the end of one piece still pairs with
// an LF at the start of the next.
class ExchangeTextBuilder {
 public:
  explicit ExchangeTextBuilder(std::size_t expected_size) { text_.reserve(expected_size + 2); }

  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      const bool after_cr = after_cr_;
      after_cr_ = false;
      switch (c) {
        case '\r':
          text_ += "\r\n";
          after_cr_ = true;
          break;
        case '\n':
          if (!after_cr) text_ += "\r\n";
          break;
        case '^':
        case '_':
        case ';':
          break;
        default:
          text_ += c;
      }
    }
  }

  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool after_cr_ = false;
};

}  // namespace

std::string ExchangeTextFromBytes(std::string_view bytes) {
  ExchangeTextBuilder builder(bytes.size());
  builder.Add(bytes);
  return builder.Take();
}

std::string ReadExchangeFile(const std::filesystem::path& path, std::size_t limit) {
  // O_NONBLOCK keeps a FIFO planted under the name from hanging the program; it means nothing
  // for a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw FileError::CannotOpen(path);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uintmax_t>(info.st_size) > limit) {
    ::close(fd);
    throw FileError::CannotOpen(path);
  }

  ExchangeTextBuilder builder(static_cast<std::size_t>(info.st_size));
  std::array<char, 1 << 16> chunk;
  std::size_t taken = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      throw FileError::CannotOpen(path);
    }
    // The file may grow while it is read.
    taken += static_cast<std::size_t>(got);
    if (taken > limit) {
      ::close(fd);
      throw FileError::CannotOpen(path);
    }
    builder.Add(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  }
  ::close(fd);
  return builder.Take();
}

void WriteExchangeFile(const std::filesystem::path& path, std::string_view text) {
  WriteFileAtomically(path, text, 0600);
}

}  // namespace besedka
