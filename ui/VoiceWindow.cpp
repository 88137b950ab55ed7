/*
 * Builds a dialog that turns voice settings into control positions and back. The constructor fills
 * the controls from the settings it is given, and Shown reads them back, both for the sample and
 * for the caller. Nothing is stored here: after an accepted dialog the caller has to take the
 * result from Shown.
 */
#include "ui/VoiceWindow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace besedka {
namespace {

// The sliders count tenths: the rate from -10 to 10, the volume from 0 to 10.
constexpr int kSteps = 10;

QSlider* MakeSlider(QWidget* parent, const char* name, int low, double value) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(low, kSteps);
  slider->setPageStep(2);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setValue(static_cast<int>(std::lround(value * kSteps)));
  return slider;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& description) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // In a dialog an auto-default button takes over Enter when it has the focus; switching this off
  // leaves Enter to the one button made default.
  button->setAutoDefault(false);
  // remove changes the string in place, so a copy loses the mnemonic mark while the button keeps
  // it.
  QString plain = caption;
  button->setAccessibleName(plain.remove('&'));
  if (!description.isEmpty()) {
    button->setToolTip(description);
    button->setAccessibleDescription(description);
  }
  return button;
}

}  // namespace

VoiceWindow::VoiceWindow(const std::vector<std::string>& voices, const VoiceSettings& current,
                         std::function<void(const VoiceSettings&)> listen, QWidget* parent)
    : QDialog(parent), current_(current) {
  setObjectName("VoiceWindow");
  setWindowTitle(QStringLiteral("Голос"));
  setModal(true);

  VoiceBox = new QComboBox(this);
  VoiceBox->setObjectName("VoiceBox");
  VoiceBox->setAccessibleName(QStringLiteral("Голос"));
  VoiceBox->setToolTip(QStringLiteral("Русский голос синтезатора речи"));
  VoiceBox->setAccessibleDescription(VoiceBox->toolTip());
  // The engine's default first: an empty name leaves the choice to it.
  VoiceBox->addItem(QStringLiteral("Обычный"), QString());
  for (const std::string& name : voices) {
    VoiceBox->addItem(QString::fromStdString(name), QString::fromStdString(name));
  }
  // A saved voice that is not in the list gives -1 and falls back to the first entry, so accepting
  // then returns an empty name.
  const int chosen = VoiceBox->findData(QString::fromStdString(current.voice));
  VoiceBox->setCurrentIndex(chosen >= 0 ? chosen : 0);

  RateSlider = MakeSlider(this, "RateSlider", -kSteps, current.rate);
  RateSlider->setAccessibleName(QStringLiteral("Скорость речи"));
  RateSlider->setToolTip(QStringLiteral("Медленнее влево, быстрее вправо"));
  RateSlider->setAccessibleDescription(RateSlider->toolTip());
  VolumeSlider = MakeSlider(this, "VolumeSlider", 0, current.volume);
  VolumeSlider->setAccessibleName(QStringLiteral("Громкость"));
  VolumeSlider->setToolTip(QStringLiteral("Тише влево, громче вправо"));
  VolumeSlider->setAccessibleDescription(VolumeSlider->toolTip());

  ListenButton = MakeButton(this, "ListenButton", QStringLiteral("&Прослушать"),
                            QStringLiteral("Сказать пробную фразу выбранным голосом"));
  OkButton = MakeButton(this, "OkButton", QStringLiteral("Хорошо"), {});
  OkButton->setDefault(true);
  CancelButton = MakeButton(this, "CancelButton", QStringLiteral("Отмена"), {});

  // addRow makes each field the buddy of its label, so the letter after & moves the focus to that
  // field.
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("&Голос:"), VoiceBox);
  fields->addRow(QStringLiteral("&Скорость:"), RateSlider);
  fields->addRow(QStringLiteral("Г&ромкость:"), VolumeSlider);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ListenButton);
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setTabOrder(VoiceBox, RateSlider);
  setTabOrder(RateSlider, VolumeSlider);
  setTabOrder(VolumeSlider, ListenButton);
  setTabOrder(ListenButton, OkButton);
  setTabOrder(OkButton, CancelButton);

  // The settings are read at the click, not when the window is built, so the sample follows the
  // controls. The window stays open.
  connect(ListenButton, &QPushButton::clicked, this,
          [this, listen = std::move(listen)] { listen(Shown()); });
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

VoiceSettings VoiceWindow::Shown() const {
  // Starting from the copy carries over what has no control here, such as speak.
  VoiceSettings shown = current_;
  shown.voice = VoiceBox->currentData().toString().toStdString();
  // The cast keeps the tenths: 7 / 10 in integers would be 0 instead of 0.7.
  shown.rate = static_cast<double>(RateSlider->value()) / kSteps;
  shown.volume = static_cast<double>(VolumeSlider->value()) / kSteps;
  return shown;
}

}  // namespace besedka
