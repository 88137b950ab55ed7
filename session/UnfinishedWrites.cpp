#include "session/UnfinishedWrites.h"

#include <optional>

#include "io/AtomicFile.h"
#include "io/UnfinishedCommits.h"
#include "session/BaseLock.h"

namespace besedka {

void FinishUnfinishedWrites(const WorkFolder& folder) {
  const std::filesystem::path base = folder.Resolve("Base");
  if (HasUnfinishedCommits(base)) {
    BaseLock::Holder holder = BaseLock::Holder::kTool;
    pid_t pid = 0;
    // Held only for the finishing; the start then takes the lock it runs under.
    const std::optional<BaseLock> lock = BaseLock::TryTakeExclusive(folder, &holder, &pid);
    if (lock) FinishUnfinishedCommits(base);
  }
  // Temporaries a record still names are left for the start that finishes it.
  RemoveDeadTemporaries(base);
}

}  // namespace besedka
