#include "ui/console/tool/BaseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "io/FileError.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {

std::optional<BaseLock> BaseLock::TryTake(const WorkFolder& folder, pid_t* holder) {
  std::filesystem::path path = folder.Resolve(kName);
  Descriptor lock = Descriptor::Open(path, O_RDWR | O_CREAT, 0644);
  if (!lock.valid()) throw FileError::CannotCreate(path);
  const int fd = lock.get();
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool held = errno == EWOULDBLOCK;
    if (held && holder != nullptr) {
      *holder = 0;
      char text[32] = {};
      const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
      pid_t pid = 0;
      if (got > 0 && std::from_chars(text, text + got, pid).ec == std::errc() && pid > 0) {
        *holder = pid;
      }
    }
    // A file system without locks cannot keep a second run out: refuse rather than risk it.
    if (!held) throw FileError::CannotCreate(path);
    return std::nullopt;
  }
  // Who holds it, for the message another run gives.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The pid is a courtesy; the lock itself is taken.
  }
  return BaseLock(std::move(lock), std::move(path));
}

std::string BaseLock::HeldMessage(const WorkFolder& folder, pid_t holder) {
  const std::string name = DisplayName(folder, folder.Resolve(kName));
  if (holder > 0) {
    return Fill(Tr("%s is held by another run (pid %s) that writes this Base folder; nothing was "
                   "done."),
                {name, std::to_string(holder)});
  }
  return Fill(Tr("%s is held by another run that writes this Base folder; nothing was done."),
              {name});
}

}  // namespace besedka
