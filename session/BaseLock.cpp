#include "session/BaseLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "io/FileError.h"

namespace besedka {
namespace {

int Lock(int fd, int operation) {
  int locked;
  do {
    locked = ::flock(fd, operation | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked;
}

// The lock file opened for reading and writing, made for the user alone when it is new (the
// umask would leave it open to others); one that is there keeps its mode.
Descriptor OpenLockFile(const std::filesystem::path& path) {
  Descriptor lock = Descriptor::Open(path, O_RDWR | O_CREAT | O_EXCL, 0600);
  if (lock.valid()) {
    ::fchmod(lock.get(), 0600);
    return lock;
  }
  if (errno != EEXIST) return lock;
  return Descriptor::Open(path, O_RDWR);
}

pid_t PidIn(int fd) {
  char text[32] = {};
  const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
  pid_t pid = 0;
  if (got > 0 && std::from_chars(text, text + got, pid).ec == std::errc() && pid > 0) return pid;
  return 0;
}

}  // namespace

std::optional<BaseLock> BaseLock::TryTakeExclusive(const WorkFolder& folder, Holder* holder,
                                                   pid_t* pid) {
  std::filesystem::path path = folder.Resolve(kName);
  Descriptor lock = OpenLockFile(path);
  if (!lock.valid()) throw FileError::CannotCreate(path, FileError::LastSystemError());
  const int fd = lock.get();
  if (Lock(fd, LOCK_EX) != 0) {
    const bool held = errno == EWOULDBLOCK;
    if (held) {
      // Chats hold it shared and leave a shared lock to be had; a run of the tool does not.
      const bool chats = Lock(fd, LOCK_SH) == 0;
      if (holder != nullptr) *holder = chats ? Holder::kChat : Holder::kTool;
      if (pid != nullptr) *pid = chats ? 0 : PidIn(fd);
    }
    // A file system without locks cannot keep a chat or a second run out: refuse rather than
    // risk it.
    if (!held)
      throw FileError::CannotCreate(path, std::make_error_code(std::errc::no_lock_available));
    return std::nullopt;
  }
  // Who holds it, for the message another run gives.
  const std::string text = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) < 0) {
    // The pid is a courtesy; the lock itself is taken.
  }
  return BaseLock(std::move(lock), std::move(path));
}

bool BaseLock::TryTakeShared(const WorkFolder& folder, pid_t* pid) {
  std::filesystem::path path = folder.Resolve(kName);
  Descriptor lock = OpenLockFile(path);
  if (!lock.valid()) lock = Descriptor::Open(path, O_RDONLY);
  if (!lock.valid()) return true;
  if (Lock(lock.get(), LOCK_SH) != 0) {
    if (errno != EWOULDBLOCK) return true;
    if (pid != nullptr) *pid = PidIn(lock.get());
    return false;
  }
  *this = BaseLock(std::move(lock), std::move(path));
  return true;
}

std::string BaseLock::RewrittenMessage(const WorkFolder& folder) {
  return "Запас фраз в " + folder.Resolve("Base").string() +
         " сейчас переписывает besedka train или besedka base. Запустите беседу, когда они "
         "закончат.";
}

}  // namespace besedka
