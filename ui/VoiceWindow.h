// The modal window "Голос": the Russian voices the engine offers, the rate and the volume, a
// sample spoken with what is shown ("Прослушать"), "Хорошо" and "Отмена". It edits a copy:
// nothing changes until "Хорошо", so "Отмена" leaves what was chosen before.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "history/VoiceSettings.h"

class QComboBox;
class QPushButton;
class QSlider;

namespace besedka {

// The sentence "Прослушать" says (UTF-8).
inline constexpr const char* kVoiceSampleText = "Здравствуйте! Так звучат мои ответы.";

class VoiceWindow : public QDialog {
  Q_OBJECT

 public:
  // `listen` speaks the sample in the settings shown.
  VoiceWindow(const std::vector<std::string>& voices, const VoiceSettings& current,
              std::function<void(const VoiceSettings&)> listen, QWidget* parent = nullptr);

  // What the controls show now.
  VoiceSettings Shown() const;

  QComboBox* VoiceBox = nullptr;
  QSlider* RateSlider = nullptr;
  QSlider* VolumeSlider = nullptr;
  QPushButton* ListenButton = nullptr;
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;

 private:
  VoiceSettings current_;
};

}  // namespace besedka
