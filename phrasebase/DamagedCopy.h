// A damaged phrase file kept aside as it is, beside it as NAME.damaged-YYYY-MM-DD (local date;
// ".2", ".3" and so on after a name already taken by other bytes), before anything could write
// over it: whatever repairs or replaces the file later, the bytes as they were stay. Kept once: a
// copy with the same bytes already beside the file is named, and nothing is written.
#pragma once

#include <filesystem>

#include "io/WallClock.h"

namespace besedka {

// The copy's path. Throws FileError::CannotOpen (the file, or a copy being compared) or
// FileError::CannotCreate (the copy).
std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file, const WallClock& clock);

}  // namespace besedka
