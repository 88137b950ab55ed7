// The lock that keeps the phrase store tool from rewriting a `Base` folder that a chat is using,
// and a chat from starting while the tool rewrites it: an advisory lock (flock) on
// "Base/.besedka.lock", held for as long as the object lives and let go by the system even if
// the process dies. Every chat (the windows, the terminal) holds it shared, so two conversing
// copies still share the folder; the tool's writing commands hold it exclusive.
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

  // Who holds the lock when it could not be taken: chats (shared), or a run of the tool.
  enum class Holder { kChat, kTool };

  // The tool's lock, taken without waiting. Empty when someone holds it: `holder` then says who,
  // and `pid` gets the pid a tool's run wrote into the file, if it is readable. Throws
  // FileError::CannotCreate when the lock file cannot be opened or locked.
  static std::optional<BaseLock> TryTakeExclusive(const WorkFolder& folder, Holder* holder,
                                                  pid_t* pid);

  // A chat's lock, taken without waiting, and the one a reading command of the tool takes. False
  // when the tool holds it; `pid` then gets the pid that run wrote, if readable. A folder where
  // the lock file cannot be made (a read-only Base) gets no lock: nothing can rewrite it there
  // either.
  bool TryTakeShared(const WorkFolder& folder, pid_t* pid = nullptr);

  BaseLock() = default;

  const std::filesystem::path& path() const { return path_; }

  // What a chat that found the tool at work says (UTF-8, for the user of the chat).
  static std::string RewrittenMessage(const WorkFolder& folder);

 private:
  BaseLock(Descriptor fd, std::filesystem::path path)
      : fd_(std::move(fd)), path_(std::move(path)) {}

  Descriptor fd_;
  std::filesystem::path path_;
};

}  // namespace besedka
