#include "ui/console/tool/BaseCommand.h"

#include <sys/types.h>

#include "session/UnfinishedWrites.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {

std::string ToolContext::Name(const std::filesystem::path& path) const {
  return DisplayName(folder, path);
}

std::filesystem::path ToolContext::Named(std::string_view file) const {
  return FromCaller(caller, file);
}

std::optional<BaseLock> ToolContext::LockAlone(bool fold) const {
  BaseLock::Holder holder = BaseLock::Holder::kTool;
  pid_t pid = 0;
  std::optional<BaseLock> lock = BaseLock::TryTakeExclusive(folder, &holder, &pid);
  if (!lock) {
    err << "besedka: " << LockHeldMessage(folder, holder, pid) << "\n";
    return lock;
  }
  // The command reads and writes the store as a file: what a chat journalled goes in first.
  if (fold) FoldStoreJournal(folder);
  return lock;
}

std::string LineOf(const std::string& name, std::size_t line) {
  return Fill(Tr("%s line %s: "), {name, std::to_string(line)});
}

}  // namespace besedka
