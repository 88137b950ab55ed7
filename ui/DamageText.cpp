#include "ui/DamageText.h"

#include "ui/console/DamageMessage.h"
#include "ui/console/Translation.h"

namespace besedka {

QString DamageNoteText(const ChatSession::DamageNote& note) {
  return QString::fromStdString(
      Fill(Tr("%s is damaged: learning is off"), {note.file.filename().string()}));
}

QString DamageLineText(const ChatSession::DamageNote& note) {
  return QString::fromStdString(
      ChatDamageLine(note.file.string(), note.damage, note.copy.string(), note.copy_failure));
}

QString DamagedWriteText(const DamagedFileError& error) {
  return QString::fromStdString(
      Fill(Tr("%s is damaged (%s) and is not written over; besedka base check --fix repairs it."),
           {error.path().string(), DamageReason(error.damage())}));
}

QString FailureText(const std::exception& error) {
  if (const auto* damaged = dynamic_cast<const DamagedFileError*>(&error)) {
    return DamagedWriteText(*damaged);
  }
  return QString::fromUtf8(error.what());
}

}  // namespace besedka
