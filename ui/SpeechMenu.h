// The speech items of "&Настройки": "&Озвучивать ответы" (checkable, remembered between runs) and
// "&Голос..." (the window "Голос"), over the rules of SpokenReplies. It owns the speaker, the
// settings' file and the clock that finds a speaker which stopped answering. The main window
// tells it each transcript entry and idle remark it shows; nothing here ever waits for speech.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/SpokenReplies.h"

class QAction;
class QMenu;
class QTimer;
class QWidget;

namespace besedka {

class AuxiliaryWindowOwner;
class VoiceWindow;

class SpeechMenu : public QObject, private SpeakerListener {
  Q_OBJECT

 public:
  // What speech is made of; anything left empty is the program's own (the speaker thread over
  // speech-dispatcher, the user's configuration file).
  struct Services {
    std::function<std::unique_ptr<Speaker>(SpeakerListener&)> speaker;
    std::unique_ptr<VoiceSettingsStore> settings;
    std::function<std::chrono::milliseconds()> now;
  };

  // Appends the two items to `menu`; the voice window opens over `window`, whose poller stops
  // while it is open.
  SpeechMenu(QMenu* menu, QWidget* window, AuxiliaryWindowOwner& owner, Services services);
  // Falls silent; the speaker's thread gets one second to end.
  ~SpeechMenu() override;

  void TranscriptEntry(std::string_view entry) { replies_->TranscriptEntry(entry); }
  void Remark(std::string_view remark) { replies_->Remark(remark); }

  const SpokenReplies& replies() const { return *replies_; }
  QAction* SpeakItem() const { return SpeakReplies1; }
  QAction* VoiceItem() const { return Voice1; }
  // How the voice window is worked: exec() unless a test works it without a modal loop; true
  // for "Хорошо".
  void SetVoiceWindowRunner(std::function<bool(VoiceWindow& window)> runner) {
    run_window_ = std::move(runner);
  }

  void SpeakReplies1Click();
  void Voice1Click();

 private:
  // SpeakerListener: the speaker's answers go on to the rules.
  void SpeakerReady(const std::vector<std::string>& voices) override;
  void SpeakerUnavailable(const std::string& reason) override;
  void SpeakerStarted() override;
  void SpeakerFinished() override;
  void ShowState();
  void OpenVoiceWindow();

  QWidget* window_;
  AuxiliaryWindowOwner& owner_;
  std::unique_ptr<VoiceSettingsStore> settings_;
  std::unique_ptr<SpokenReplies> replies_;
  // Destroyed before the rules it answers: its thread's last answers are dropped with it.
  std::unique_ptr<Speaker> speaker_;
  QAction* SpeakReplies1 = nullptr;
  QAction* Voice1 = nullptr;
  QTimer* watch_ = nullptr;
  std::function<bool(VoiceWindow& window)> run_window_;
};

}  // namespace besedka
