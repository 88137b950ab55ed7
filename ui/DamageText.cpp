/*
 * Fills Russian message templates with the core's damage notes and exceptions. Reason and PathText
 * supply the pieces shared by the tooltip line and the refused-write text, while FailureText
 * chooses between that text and the error's own words.
 */
#include "ui/DamageText.h"

namespace besedka {
namespace {

QString Reason(const FileDamage& damage) {
  if (damage.kind == FileDamage::Kind::kCutShort) {
    return QStringLiteral("RTF-документ не закончен: файл обрезан");
  }
  // A kind other than kCutShort is told by its counts: irregular 3 and records 40 read "3 из 40".
  return QStringLiteral("строк, нарушающих грамматику базы: %1 из %2; это не база фраз")
      .arg(damage.irregular)
      .arg(damage.records);
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

}  // namespace

QString DamageNoteText(const ChatSession::DamageNote& note) {
  return QStringLiteral("%1 повреждён — обучение отключено")
      .arg(QString::fromStdString(note.file.filename().string()));
}

QString DamageLineText(const ChatSession::DamageNote& note) {
  // An empty copy path marks a copy that failed, so copy_failure is shown instead.
  const QString copy = note.copy.empty()
                           ? QStringLiteral("копию сделать не удалось: %1")
                                 .arg(QString::fromStdString(note.copy_failure))
                           : QStringLiteral("копия сохранена как %1").arg(PathText(note.copy));
  // One arg call with three strings substitutes them in a single pass, so a "%1" inside a file
  // name stays as it is.
  return QStringLiteral(
             "Файл %1 повреждён (%2); он оставлен как есть, %3, обучение в него отключено, пока "
             "его не исправит команда besedka base check --fix.")
      .arg(PathText(note.file), Reason(note.damage), copy);
}

QString DamagedWriteText(const DamagedFileError& error) {
  return QStringLiteral(
             "Файл %1 повреждён (%2) и не будет перезаписан; исправить его можно "
             "командой besedka base check --fix.")
      .arg(PathText(error.path()), Reason(error.damage()));
}

QString FailureText(const std::exception& error) {
  // The pointer form of dynamic_cast gives null for other errors instead of throwing.
  if (const auto* damaged = dynamic_cast<const DamagedFileError*>(&error)) {
    return DamagedWriteText(*damaged);
  }
  return QString::fromUtf8(error.what());
}

}  // namespace besedka
