// What the main window says of a damaged phrase file (phrasebase/StoreDamage): a short note for
// the status bar, and the whole line (which file, why, the copy kept) for its tooltip.
#pragma once

#include <QString>
#include <exception>

#include "session/ChatSession.h"

namespace besedka {

// "Words.Dat повреждён — обучение отключено": in Russian, as every text of the windows.
QString DamageNoteText(const ChatSession::DamageNote& note);
// The whole line, in Russian (standard error gets it in the user's language).
QString DamageLineText(const ChatSession::DamageNote& note);
// A refused write over a damaged file, as a failed command reports it.
QString DamagedWriteText(const DamagedFileError& error);
// What a failure of the core says in a window: a refused write in the user's language, any other
// error as it names itself.
QString FailureText(const std::exception& error);

}  // namespace besedka
