// The main window's side of "&Обучить из файла...": the training window, created hidden at
// start-up, and what the main window does around a run. The run writes the Base files under this
// window's session, so the store's saves go to disk first, no turn is taken meanwhile (a turn's
// save would be overwritten, or overwrite the run's), and the store is read again afterwards.
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <exception>

#include "ui/ErrorBox.h"

#include "ui/TeachWindow.h"
#include "ui/Unit1.h"

namespace besedka {

void TForm1::BuildTeachWindow() {
  TeachWindow1 = new TeachWindow(
      session_.folder(),
      {.begin = [this] { return BeginTeaching(); }, .end = [this] { EndTeaching(); }}, this);
}

void TForm1::N42Click() { TeachFromFile(); }

void TForm1::TeachFromFile() { TeachWindow1->Open(); }

bool TForm1::BeginTeaching() {
  StopPoller();
  Timer6->stop();
  // The send control and everything else that takes a turn or changes the store.
  for (QAction* item : {N3, N41, N42, N37->menuAction()}) item->setEnabled(false);
  SpeedButton1->setEnabled(false);
  session_.store().FinishSaving();
  for (const ChatSession::SaveFailure& failure : session_.FinishSaves()) {
    ReportError(this, failure.shown, QString::fromUtf8(failure.error.what()));
    EndTeaching();
    return false;
  }
  return true;
}

void TForm1::EndTeaching() {
  for (QAction* item : {N41, N42, N37->menuAction()}) item->setEnabled(true);
  try {
    const int learned = session_.Load();
    SetPanelText(1, QString::fromUtf8(kLearnedCountText) + QString::number(learned));
  } catch (const std::exception& error) {
    ReportError(this, session_.store_streak(), QString::fromUtf8(error.what()));
    SetPanelText(1, QString::fromUtf8(error.what()));
  }
  // The poller gives the send control and Insert back as the input line says.
  StartPoller();
}

}  // namespace besedka
