// The tool's refusal to write over a damaged phrase file (phrasebase/StoreDamage): the file is
// named on the error stream in one line with why, a copy of it is kept aside (DamagedCopy.h), and
// the command writes nothing; `besedka base check --fix` is what repairs it.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "phrasebase/StoreDamage.h"
#include "phrasebase/WorkFolder.h"

namespace besedka {

// The copy kept aside, as the user knows its name; or, when none could be made, why not.
struct KeptCopy {
  std::string name;
  std::string failure;
};
KeptCopy KeepCopyOf(const WorkFolder& folder, const std::filesystem::path& file);

// Refuses when `damage` holds: true, after the line on `err`.
bool RefuseDamaged(const WorkFolder& folder, std::ostream& err, const std::filesystem::path& file,
                   const std::optional<FileDamage>& damage);
// Reads and judges the phrase store, and the fallback files when `fallbacks`: true when one of
// them is damaged. A file that cannot be read is left to the command, which reads it next.
bool RefuseDamagedFiles(const WorkFolder& folder, std::ostream& err, bool fallbacks);

}  // namespace besedka
