#include "ui/console/MissingBase.h"

#include <system_error>

#include "phrasebase/WorkFolder.h"
#include "ui/console/Translation.h"

namespace besedka {

std::optional<std::string> MissingBaseMessage(const std::filesystem::path& folder) {
  std::error_code error;
  // A Base that is there but not a folder is the turn's to report, file by file.
  if (std::filesystem::exists(
          std::filesystem::symlink_status(WorkFolder(folder).Resolve("Base"), error))) {
    return std::nullopt;
  }
  return Fill(Tr("no Base folder in %s; choose a working folder with --workdir DIR"),
              {folder.string()});
}

}  // namespace besedka
