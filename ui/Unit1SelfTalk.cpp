// The main window's side of the self-talk mode: the mode switch, the exchange tick, the exchange
// buffer as the turn reads and writes it, and the Editor window it owns.
#include "ui/Unit1.h"

#include <QAction>
#include <QTimer>
#include <exception>

#include "selftalk/EditorSettings.h"
#include "ui/ErrorBox.h"
#include "ui/QtText.h"

namespace besedka {
void TForm1::BuildSelfTalk() {
  // Created hidden; the menu's "Ре&дактор" shows it.
  Form2 = new TForm2(*this, *random_, this);
}

// --- The mode switch -------------------------------------------------------------------------

void TForm1::SwitchMode(Mode mode) {
  const ModeSwitch change = ModeSwitchTo(mode);
  const LineLook look = RichEdit1->LookOfNewText(kServiceLineColor);
  SetPanelText(2, FromCp1251(change.status_text));
  // The dialogue view only: the transcript and the log never see a service line.
  AppendToView(change.service_line, look);
  if (change.empty_line_after) AppendToView("", look);
  CpuUser1->setChecked(mode == Mode::kCpuUser);
  Cpu31->setChecked(mode == Mode::kCpuCpu);
}

void TForm1::CpuUser1Click() { SwitchMode(Mode::kCpuUser); }

void TForm1::Cpu31Click() { SwitchMode(Mode::kCpuCpu); }

// --- The exchange ----------------------------------------------------------------------------

void TForm1::Timer6Timer() {
  // A closed window is a program on its way out (the exit command has written the log): an
  // exchange now would be learned and written, yet missing from the log.
  if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
  try {
    self_talk_.Receive();
    Timer6->setInterval(ExchangePeriod(Form2->Interval()));
    AnnounceTurn(session_.Turn(*this, *random_));
    ShowDamage();
    session_.exchange_streak().Succeeded();
  } catch (const std::exception& error) {
    // A file that stays unreadable or unwritable fails every tick: one box until a tick works,
    // the rest on stderr. The box goes to the window that takes input now.
    QWidget* parent = Form2->isVisible() ? static_cast<QWidget*>(Form2) : this;
    ReportError(parent, session_.exchange_streak(), QString::fromUtf8(error.what()));
  }
}

std::string TForm1::ExchangeText() const { return self_talk_.Text(); }

void TForm1::PublishReply(const std::string& reply) {
  // The path field is read at the moment of use.
  self_talk_.SetWritePath(Form2->Path());
  self_talk_.Publish(reply);
}

// --- The Editor window -----------------------------------------------------------------------

void TForm1::N38Click() { OpenEditor(); }

void TForm1::OpenEditor() { Form2->Open(); }

void TForm1::StopPoller() { Timer1->stop(); }

void TForm1::StartPoller() {
  poller_pace_.Wake(*Timer1);
  Timer1->start();
}

void TForm1::DisableMainWindow() { setEnabled(false); }

void TForm1::EnableMainWindow() {
  setEnabled(true);
  // The About or Editor window hides right after this; then the keyboard comes back here, also
  // where no window manager gives it.
  QTimer::singleShot(0, this, [this] {
    if (isEnabled() && isVisible()) activateWindow();
  });
}

void TForm1::ClearRestoreMark() { N13->setChecked(false); }

}  // namespace besedka
