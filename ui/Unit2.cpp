#include "ui/Unit2.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <limits>

#include "selftalk/EditorSettings.h"
#include "ui/Cp1251Validator.h"
#include "ui/Fonts.h"
#include "ui/IntervalSpinBox.h"
#include "ui/QtText.h"

namespace besedka {

TForm2::TForm2(EditorOwner& owner, Random& random, QWidget* parent)
    : QWidget(parent), owner_(owner), random_(random) {
  setObjectName("Form2");
  setWindowTitle(QStringLiteral("Редактор"));
  // A small tool window with a close control only, above the main window that owns it.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  InstallFontFallbacks();
  setFont(WindowFont());
  setFixedSize(305, 105);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(0, 1, 305, 104);
  Bevel1->setAccessibleName(QStringLiteral("Рамка окна"));

  GroupBox1 = new QGroupBox(QStringLiteral("Путь файла:"), this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(8, 8, 185, 57);
  Edit1 = new QLineEdit(FromCp1251(kDefaultExchangePath), GroupBox1);
  Edit1->setObjectName("Edit1");
  Edit1->setGeometry(8, 24, 169, 21);
  Edit1->setMaxLength(std::numeric_limits<int>::max());
  Edit1->setValidator(new Cp1251Validator(Edit1));
  Edit1->setAccessibleName(QStringLiteral("Путь файла обмена"));

  GroupBox2 = new QGroupBox(QStringLiteral("Интервал (сек.):"), this);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(200, 8, 97, 57);
  SpinEdit1 = new IntervalSpinBox(GroupBox2);
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit1->setGeometry(8, 24, 81, 22);
  SpinEdit1->setAccessibleName(QStringLiteral("Интервал обмена в секундах"));

  Button1 = new QPushButton(QStringLiteral("Хорошо"), this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(72, 72, 75, 25);
  Button2 = new QPushButton(QStringLiteral("Отмена"), this);
  Button2->setObjectName("Button2");
  Button2->setGeometry(157, 72, 75, 25);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kEditorFocusPeriod);

  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
  connect(Timer1, &QTimer::timeout, this, &TForm2::Timer1Timer);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
  connect(SpinEdit1, &IntervalSpinBox::Changed, this, &TForm2::SpinEdit1Change);
}

TForm2::~TForm2() {
  // The owner may be going away with this window: the fields' last signals (a field hidden while
  // it is destroyed corrects its value) must not reach it.
  Timer1->stop();
  Edit1->disconnect(this);
  SpinEdit1->disconnect(this);
}

void TForm2::Open() {
  // The poller never runs while the main window is disabled: it stops first.
  owner_.StopPoller();
  owner_.DisableMainWindow();
  show();
  // A window of its own, so the disabled main window does not hold it disabled.
  setEnabled(true);
  Timer1->start();
}

std::string TForm2::Path() const { return ToCp1251(Edit1->text()); }

int TForm2::Interval() const { return SpinEdit1->Interval(); }

void TForm2::RestoreDefaults() {
  restoring_ = true;
  Edit1->setText(FromCp1251(kDefaultExchangePath));
  SpinEdit1->setValue(kDefaultInterval);
  restoring_ = false;
}

void TForm2::Button1Click() {
  owner_.StartPoller();
  Timer1->stop();
  owner_.EnableMainWindow();
  hide();
}

void TForm2::Button2Click() {
  Timer1->stop();
  owner_.StartPoller();
  owner_.EnableMainWindow();
  hide();
}

void TForm2::Timer1Timer() {
  QWidget* field =
      NextFocusField(random_) == EditorField::kPath ? static_cast<QWidget*>(Edit1) : SpinEdit1;
  field->setFocus(Qt::OtherFocusReason);
}

void TForm2::Edit1Change() {
  if (!restoring_) owner_.ClearRestoreMark();
}

void TForm2::SpinEdit1Change() {
  if (!restoring_) owner_.ClearRestoreMark();
}

void TForm2::closeEvent(QCloseEvent* event) {
  // The close control closes as "Отмена" does; the window then hides, as hide() would.
  if (isVisible()) {
    Timer1->stop();
    owner_.StartPoller();
    owner_.EnableMainWindow();
  }
  event->accept();
}

void TForm2::showEvent(QShowEvent* event) {
  // Centred on the desktop each time it opens.
  if (!event->spontaneous()) {
    if (const QScreen* screen = this->screen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QWidget::showEvent(event);
}

}  // namespace besedka
