// The permission bits the tests of private files read, and the umask a user's shell would give
// the program.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace besedka::testing {

// The mode of `path` itself (a link is not followed); 0 when there is nothing there.
inline unsigned ModeOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// Sets the process's umask for the scope; a program run from the test inherits it.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

}  // namespace besedka::testing
