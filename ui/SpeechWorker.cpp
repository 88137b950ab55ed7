#include "ui/SpeechWorker.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>

#include "history/SpokenReplies.h"

namespace besedka {
namespace {

// The speech-dispatcher engine, chosen by name: the others Qt may offer cannot speak Russian.
const QString kEngine = QStringLiteral("speechd");

bool OffersRussian(const QTextToSpeech& engine) {
  for (const QLocale& locale : engine.availableLocales()) {
    if (locale.language() == QLocale::Russian) return true;
  }
  return false;
}

}  // namespace

void SpeechWorker::Create() {
  if (created_) return;
  created_ = true;
  if (!QTextToSpeech::availableEngines().contains(kEngine)) return Fail(kNoEngineText);
  engine_ = new QTextToSpeech(kEngine, this);
  if (engine_->state() == QTextToSpeech::Error &&
      engine_->errorReason() == QTextToSpeech::ErrorReason::Initialization &&
      engine_->availableLocales().isEmpty()) {
    return Fail(kNoServiceText);
  }
  if (!OffersRussian(*engine_)) return Fail(kNoRussianVoiceText);
  engine_->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
  connect(engine_, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
    if (failed_) return;
    if (state == QTextToSpeech::Ready) emit Finished();
    if (state == QTextToSpeech::Error) Fail(kSpeakerErrorText);
  });
  QStringList voices;
  for (const QVoice& voice : engine_->availableVoices()) voices << voice.name();
  emit Ready(voices);
}

void SpeechWorker::Say(const QString& text, const QString& voice, double rate, double volume) {
  Create();
  if (!Usable()) return;
  if (!voice.isEmpty() && engine_->voice().name() != voice) {
    for (const QVoice& offered : engine_->availableVoices()) {
      if (offered.name() == voice) engine_->setVoice(offered);
    }
  }
  engine_->setRate(rate);
  engine_->setVolume(volume);
  if (engine_->state() == QTextToSpeech::Speaking) engine_->stop();
  engine_->say(text);
  emit Started();
}

void SpeechWorker::Stop() {
  if (Usable() && engine_->state() == QTextToSpeech::Speaking) engine_->stop();
}

void SpeechWorker::Finish() {
  Stop();
  delete engine_;
  engine_ = nullptr;
  QThread::currentThread()->quit();
}

void SpeechWorker::Fail(const char* reason) {
  failed_ = true;
  emit Unavailable(QString::fromUtf8(reason));
}

}  // namespace besedka
