// Drawing a reply row from a flat phrase file: the file is loaded whole and the entry at
// RandomBelow(Count) is taken, index 0 included; a file without entries gives the empty string.
#pragma once

#include <string>
#include <string_view>

#include "phrasebase/PhraseList.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"

namespace besedka {

std::string DrawRow(const PhraseList& list, Random& random);
// Loads the named file ("Base\X.Dat") and draws from it; throws FileError::CannotOpen.
std::string DrawReplyRow(const WorkFolder& folder, std::string_view file_name, Random& random);

}  // namespace besedka
