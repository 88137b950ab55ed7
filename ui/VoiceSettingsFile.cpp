/*
 * Keeps the voice settings under four QSettings keys. Reading and writing each open the store
 * through the same helper, so both address one file. A stored value that does not parse gives way
 * to its default, and the result passes through Sanitized before the caller sees it.
 */
#include "ui/VoiceSettingsFile.h"

#include <QSettings>
#include <cstdio>

namespace besedka {
namespace {

QSettings File() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("besedka"),
                   QStringLiteral("besedka"));
}

const QString kSpeak = QStringLiteral("Speech/SpeakReplies");
const QString kVoice = QStringLiteral("Speech/Voice");
const QString kRate = QStringLiteral("Speech/Rate");
const QString kVolume = QStringLiteral("Speech/Volume");

// Only what Write stores counts as a choice: QVariant takes any other text ("maybe") for true,
// and a damaged file must not start speech the user never asked for.
bool ReadSwitch(const QSettings& file, const QString& key, bool fallback) {
  const QString text = file.value(key).toString().trimmed().toLower();
  if (text == QLatin1String("true")) return true;
  if (text == QLatin1String("false")) return false;
  return fallback;
}

}  // namespace

VoiceSettings VoiceSettingsFile::Read() const {
  const QSettings file = File();
  const VoiceSettings defaults;
  VoiceSettings settings;
  settings.speak = ReadSwitch(file, kSpeak, defaults.speak);
  settings.voice = file.value(kVoice).toString().toStdString();
  bool number = false;
  settings.rate = file.value(kRate, defaults.rate).toDouble(&number);
  if (!number) settings.rate = defaults.rate;
  settings.volume = file.value(kVolume, defaults.volume).toDouble(&number);
  if (!number) settings.volume = defaults.volume;
  return Sanitized(settings);
}

void VoiceSettingsFile::Write(const VoiceSettings& settings) {
  QSettings file = File();
  file.setValue(kSpeak, settings.speak);
  file.setValue(kVoice, QString::fromStdString(settings.voice));
  file.setValue(kRate, settings.rate);
  file.setValue(kVolume, settings.volume);
  // setValue only changes the values in memory; sync writes them now, so that the status tested
  // next covers this write.
  file.sync();
  if (file.status() != QSettings::NoError) {
    std::fprintf(stderr, "besedka: Cannot create file %s\n",
                 file.fileName().toLocal8Bit().constData());
  }
}

}  // namespace besedka
