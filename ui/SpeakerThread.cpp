/*
 * Hands speech requests to a worker that lives in a thread of its own and passes the worker's
 * signals back to the listener. Requests are posted to the worker's event queue, so the calls
 * return at once and the worker takes them in the order they were made. The destructor cuts off
 * the answers first, then asks the worker to finish and waits a limited time for the thread.
 */
#include "ui/SpeakerThread.h"

#include <QThread>
#include <cstdio>

#include "ui/QtText.h"
#include "ui/SpeechWorker.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

constexpr unsigned long kExitWaitMs = 1000;

std::vector<std::string> ToStrings(const QStringList& list) {
  std::vector<std::string> strings;
  for (const QString& item : list) strings.push_back(item.toStdString());
  return strings;
}

}  // namespace

SpeakerThread::SpeakerThread(SpeakerListener& listener, SpeechWorker* worker)
    : thread_(new QThread), worker_(worker ? worker : new SpeechWorker) {
  thread_->setObjectName("SpeakerThread");
  // moveToThread refuses an object that has a parent, so a worker passed in must have none.
  worker_->moveToThread(thread_);
  // The answers are queued to this object's thread.
  connect(worker_, &SpeechWorker::Ready, this,
          [&listener](const QStringList& voices) { listener.SpeakerReady(ToStrings(voices)); });
  connect(worker_, &SpeechWorker::Unavailable, this, [&listener](const QString& reason) {
    listener.SpeakerUnavailable(reason.toStdString());
  });
  connect(worker_, &SpeechWorker::Started, this, [&listener] { listener.SpeakerStarted(); });
  connect(worker_, &SpeechWorker::Finished, this, [&listener] { listener.SpeakerFinished(); });
  // The worker is deleted in its own thread, after the event loop there has ended.
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
}

SpeakerThread::~SpeakerThread() {
  disconnect(worker_, nullptr, this, nullptr);
  QMetaObject::invokeMethod(worker_, &SpeechWorker::Finish, Qt::QueuedConnection);
  if (thread_->wait(kExitWaitMs)) {
    delete thread_;
    return;
  }
  // A plug-in call that never returns holds the thread: deleting it, or the worker, here would
  // end the program. It is left to end with the process.
  std::fprintf(stderr, "besedka: %s\n", Tr("the speech engine did not answer at exit"));
  std::fflush(stderr);
}

void SpeakerThread::Start() {
  QMetaObject::invokeMethod(worker_, &SpeechWorker::Create, Qt::QueuedConnection);
}

// The text is converted from code page 1251 and the voice's name from UTF-8 before queueing; the
// call holds its own copies, since the references may be gone when the worker runs it.
void SpeakerThread::Say(const std::string& text, const VoiceSettings& voice) {
  QMetaObject::invokeMethod(
      worker_,
      [worker = worker_, text = FromCp1251(text), name = QString::fromStdString(voice.voice),
       rate = voice.rate, volume = voice.volume] { worker->Say(text, name, rate, volume); },
      Qt::QueuedConnection);
}

void SpeakerThread::Stop() {
  QMetaObject::invokeMethod(worker_, &SpeechWorker::Stop, Qt::QueuedConnection);
}

}  // namespace besedka
