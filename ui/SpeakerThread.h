// The windows' speaker: Qt TextToSpeech over speech-dispatcher, in a thread of its own, so that
// the window never waits for speech. The engine is created there at the first request (creating
// it takes a second or two), every request is a queued call, and the answers come back to the
// listener on the window's thread. A plug-in call may block for good (speech-dispatcher without
// an audio output): at the end the thread is given one second, then left running.
#pragma once

#include <QObject>
#include <QString>

#include "history/Speaker.h"

class QThread;

namespace besedka {

class SpeechWorker;

class SpeakerThread : public QObject, public Speaker {
  Q_OBJECT

 public:
  // `listener` outlives this object; its calls come on this object's thread. The worker is the
  // real engine's unless a test gives another (taken over, never deleted on this thread).
  explicit SpeakerThread(SpeakerListener& listener, SpeechWorker* worker = nullptr);
  // Silences the engine and ends the thread, waiting at most one second.
  ~SpeakerThread() override;

  void Start() override;
  void Say(const std::string& text, const VoiceSettings& voice) override;
  void Stop() override;

 private:
  QThread* thread_ = nullptr;
  SpeechWorker* worker_ = nullptr;
};

}  // namespace besedka
