// The lock that keeps two runs of the phrase store tool from writing the same `Base` folder at
// once: an advisory lock (flock) on "Base/.besedka.lock", held for as long as the object lives
// and let go by the system even if the process dies. Only the tool takes it; the windows and
// the terminal chat never do, so two conversing copies still share the folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "io/Descriptor.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

class BaseLock {
 public:
  // The lock file's name, as the program spells it.
  static constexpr const char* kName = "Base\\.besedka.lock";

  // Takes the lock without waiting. Empty when another process holds it; `holder` then gets
  // the pid that process wrote into the file, if it is readable. Throws FileError::CannotCreate
  // when the lock file cannot be opened.
  static std::optional<BaseLock> TryTake(const WorkFolder& folder, pid_t* holder);

  const std::filesystem::path& path() const { return path_; }

  // What a run that found the lock held says: the lock file, and who holds it when known.
  static std::string HeldMessage(const WorkFolder& folder, pid_t holder);

 private:
  BaseLock(Descriptor fd, std::filesystem::path path)
      : fd_(std::move(fd)), path_(std::move(path)) {}

  Descriptor fd_;
  std::filesystem::path path_;
};

}  // namespace besedka
