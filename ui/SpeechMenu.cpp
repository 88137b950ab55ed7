/*
 * Adds two speech items to a menu and ties them to the speaker through replies_, which holds the
 * state the items show. Clicks and timer ticks go to replies_, and so do the speaker's answers,
 * which arrive through the listener methods. A change there comes back through OnChange to
 * ShowState, which sets the items anew. The speaker and the settings must be made before replies_,
 * which is built on both.
 */
#include "ui/SpeechMenu.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <chrono>

#include "ui/AuxiliaryWindowOwner.h"
#include "ui/QtText.h"
#include "ui/SpeakerThread.h"
#include "ui/VoiceSettingsFile.h"
#include "ui/VoiceWindow.h"

namespace besedka {
namespace {

constexpr int kWatchPeriodMs = 500;
const char* const kSpeakTip = "Читать вслух каждую реплику программы";
const char* const kVoiceTip = "Выбрать голос, скорость и громкость речи";
const char* const kVoicesComingTip = "Синтезатор речи ещё запускается";

// A steady clock, so that a change of the system's date or time does not upset measured intervals.
std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void SetTip(QAction* item, const QString& tip) {
  item->setToolTip(tip);
  item->setStatusTip(tip);
}

}  // namespace

SpeechMenu::SpeechMenu(QMenu* menu, QWidget* window, AuxiliaryWindowOwner& owner, Services services)
    : QObject(window),
      window_(window),
      owner_(owner),
      settings_(services.settings ? std::move(services.settings)
                                  : std::make_unique<VoiceSettingsFile>()) {
  SpeakerListener& listener = *this;
  speaker_ =
      services.speaker ? services.speaker(listener) : std::make_unique<SpeakerThread>(listener);
  replies_ = std::make_unique<SpokenReplies>(*speaker_, *settings_,
                                             services.now ? services.now : SteadyNow);

  SpeakReplies1 = menu->addAction(QStringLiteral("&Озвучивать ответы"));
  SpeakReplies1->setObjectName("SpeakReplies1");
  SpeakReplies1->setCheckable(true);
  connect(SpeakReplies1, &QAction::triggered, this, &SpeechMenu::SpeakReplies1Click);
  Voice1 = menu->addAction(QStringLiteral("&Голос..."));
  Voice1->setObjectName("Voice1");
  connect(Voice1, &QAction::triggered, this, &SpeechMenu::Voice1Click);
  // The menu's tips say why speech is off; the engine starts when the menu is first opened, so
  // that by the time an item is chosen it is known whether speech works.
  menu->setToolTipsVisible(true);
  connect(menu, &QMenu::aboutToShow, this, [this] { replies_->Prepare(); });

  watch_ = new QTimer(this);
  watch_->setObjectName("SpeechWatch");
  watch_->setInterval(kWatchPeriodMs);
  connect(watch_, &QTimer::timeout, this, [this] { replies_->Tick(); });
  watch_->start();

  replies_->OnChange([this] { ShowState(); });
  ShowState();
}

SpeechMenu::~SpeechMenu() {
  // The callback goes first, so that nothing Shutdown changes reaches ShowState; Shutdown runs
  // while the speaker still exists. Resetting a SpeakerThread can then block for up to a second.
  replies_->OnChange(nullptr);
  replies_->Shutdown();
  speaker_.reset();
}

// triggered comes after the item has toggled, so isChecked is already the state the user asked
// for.
void SpeechMenu::SpeakReplies1Click() { replies_->SetSpeaking(SpeakReplies1->isChecked()); }

void SpeechMenu::Voice1Click() { OpenVoiceWindow(); }

void SpeechMenu::OpenVoiceWindow() {
  VoiceWindow dialog(
      replies_->Voices(), replies_->Settings(),
      [this](const VoiceSettings& voice) {
        // The sample text is UTF-8, while a speaker takes its text in code page 1251.
        replies_->Sample(ToCp1251(QString::fromUtf8(kVoiceSampleText)), voice);
      },
      window_);
  // The poller would take the focus back into the main window's input line.
  owner_.StopPoller();
  const bool confirmed = run_window_ ? run_window_(dialog) : dialog.exec() == QDialog::Accepted;
  owner_.StartPoller();
  if (confirmed) replies_->SetVoice(dialog.Shown());
}

void SpeechMenu::ShowState() {
  const bool usable = replies_->Usable();
  const QString reason = QString::fromUtf8(replies_->Reason());
  SpeakReplies1->setEnabled(usable);
  // setChecked does not emit triggered, so showing the state never calls SpeakReplies1Click.
  SpeakReplies1->setChecked(replies_->Checked());
  SetTip(SpeakReplies1, usable ? QString::fromUtf8(kSpeakTip) : reason);
  // Speech can be usable before the voices are known: SpeakReplies1 is then enabled, while Voice1
  // stays disabled with kVoicesComingTip as its tip.
  Voice1->setEnabled(usable && replies_->VoicesKnown());
  if (!usable) {
    SetTip(Voice1, reason);
  } else {
    SetTip(Voice1, QString::fromUtf8(replies_->VoicesKnown() ? kVoiceTip : kVoicesComingTip));
  }
}

// The speaker is made before replies_, so an answer given while it is being made finds replies_
// null and is dropped.
void SpeechMenu::SpeakerReady(const std::vector<std::string>& voices) {
  if (replies_) replies_->SpeakerReady(voices);
}
void SpeechMenu::SpeakerUnavailable(const std::string& reason) {
  if (replies_) replies_->SpeakerUnavailable(reason);
}
void SpeechMenu::SpeakerStarted() {
  if (replies_) replies_->SpeakerStarted();
}
void SpeechMenu::SpeakerFinished() {
  if (replies_) replies_->SpeakerFinished();
}

}  // namespace besedka
