// The half of the speaker that lives in its thread: owns the QTextToSpeech of speech-dispatcher
// (never flite, which has no Russian voice) and reports what it does by signals.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QTextToSpeech;

namespace besedka {

class SpeechWorker : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Each is called in the worker's thread. Say creates the engine first when needed. Virtual for
  // the tests' engines that never answer.
  virtual void Create();
  virtual void Say(const QString& text, const QString& voice, double rate, double volume);
  virtual void Stop();
  // Silences and drops the engine, then ends the thread's event loop.
  virtual void Finish();

 signals:
  void Ready(const QStringList& voices);
  void Unavailable(const QString& reason);
  void Started();
  void Finished();

 private:
  bool Usable() const { return engine_ && !failed_; }
  void Fail(const char* reason);

  QTextToSpeech* engine_ = nullptr;
  bool created_ = false;
  bool failed_ = false;
};

}  // namespace besedka
