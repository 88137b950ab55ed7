/*
 * Wraps the open, write and close system calls around one owned descriptor.
 */
#include "io/Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace besedka {

Descriptor Descriptor::Open(const std::filesystem::path& path, int flags, mode_t mode) {
  return Descriptor(::open(path.c_str(), flags | O_CLOEXEC, mode));
}

bool Descriptor::WriteAll(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // No progress was made, so another round could loop forever.
    if (written == 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool Descriptor::Close() {
  if (fd_ < 0) return true;
  // Cleared before the close, so a second call cannot close a number the system has since given to
  // another file.
  const int fd = std::exchange(fd_, -1);
  return ::close(fd) == 0;
}

}  // namespace besedka
