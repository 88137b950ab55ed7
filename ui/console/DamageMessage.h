// What the terminal says of a damaged phrase file (phrasebase/StoreDamage): why, in a few words,
// and the one line the terminal chat prints once for it, in the user's language.
#pragma once

#include <string>

#include "phrasebase/StoreDamage.h"

namespace besedka {

// Why the file is damaged ("its RTF document does not end: the file was cut short").
std::string DamageReason(const FileDamage& damage);

// The terminal chat's line: which file, why, the copy kept (or why none could be made), and that
// it learns nothing into the file until `besedka base check --fix` repairs it.
std::string ChatDamageLine(const std::string& file, const FileDamage& damage,
                           const std::string& copy, const std::string& copy_failure);

}  // namespace besedka
