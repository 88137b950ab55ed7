#include "ui/Unit3.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "phrasebase/PlainText.h"
#include "ui/Colors.h"
#include "ui/ErrorBox.h"
#include "ui/Fonts.h"
#include "ui/Panel.h"
#include "ui/QtText.h"

namespace besedka {
namespace {

// The picture is built into the program, so the window never depends on a file beside it.
constexpr const char* kPicture = ":/About.bmp";

// The Windows faces the window asks for, with the faces of this system that stand in for them.
void InstallAboutFontFallbacks() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                             {"DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"});
  QFont::insertSubstitutions(QStringLiteral("Courier New"),
                             {"Liberation Mono", "DejaVu Sans Mono", "Noto Mono", "FreeMono"});
}

QFrame* MakeFacePanel(QWidget* parent, const char* name, QRect geometry) {
  QFrame* panel = MakePanel(parent, name, geometry);
  panel->setCursor(Qt::ArrowCursor);
  // The panels keep the system's face colour, not the window's black.
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  panel->setPalette(palette);
  return panel;
}

QString JoinLines(const std::vector<std::string>& lines) {
  QStringList shown;
  shown.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) shown << FromCp1251(line);
  return shown.join(u'\n');
}

}  // namespace

TForm3::TForm3(AboutOwner& owner, WorkFolder folder, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      owner_(owner),
      folder_(std::move(folder)) {
  setObjectName("Form3");
  setWindowTitle(QString::fromUtf8(kAboutCaption));
  InstallFontFallbacks();
  InstallAboutFontFallbacks();
  setFont(WindowFont());
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBlack);
  setPalette(palette);
  setCursor(Qt::ArrowCursor);

  BuildControls();
  SetOuterHeight(kCollapsedHeight);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame(0, 0, kWidth, kCollapsedHeight);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

TForm3::~TForm3() = default;

void TForm3::BuildControls() {
  TabControl1 = MakeFacePanel(this, "TabControl1", {0, 0, 377, 153});
  TabControl1->setAccessibleName(QStringLiteral("Сведения о программе"));

  Bevel1 = new QFrame(TabControl1);
  Bevel1->setObjectName("Bevel1");
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(3, 5, 371, 145);
  Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Bevel1->setAccessibleName(QStringLiteral("Рамка"));

  SpeedButton1 = new QToolButton(TabControl1);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setGeometry(4, 6, 369, 142);
  SpeedButton1->setText(QString::fromUtf8(kVersionCaption));
  QFont version_font(QStringLiteral("Arial Black"));
  version_font.setStyleHint(QFont::SansSerif);
  version_font.setPixelSize(19);
  version_font.setBold(true);
  SpeedButton1->setFont(version_font);
  // The yellow caption stands beside the picture, where the panel's light face would leave it
  // all but unreadable: the button covers the panel in the window's black.
  QPalette version_palette = SpeedButton1->palette();
  version_palette.setColor(QPalette::ButtonText, kYellow);
  version_palette.setColor(QPalette::Button, kBlack);
  SpeedButton1->setPalette(version_palette);
  SpeedButton1->setAutoFillBackground(true);
  SpeedButton1->setCursor(Qt::PointingHandCursor);
  // The caption's leading blanks only place it beside the picture; the button closes the window.
  SpeedButton1->setAccessibleName(QString::fromUtf8(kVersionCaption).trimmed());
  SpeedButton1->setAccessibleDescription(QStringLiteral("Закрыть окно «О программе»"));

  // Made after the version button, the picture and the history button lie above it: a click on
  // them stays with them.
  QRImage1 = new QLabel(TabControl1);
  QRImage1->setObjectName("QRImage1");
  QRImage1->setGeometry(7, 8, 178, 137);
  QRImage1->setFrameStyle(QFrame::NoFrame);
  QRImage1->setScaledContents(true);
  QRImage1->setAccessibleName(QStringLiteral("Рисунок программы"));
  QRImage1->setPixmap(QPixmap(QString::fromUtf8(kPicture)));

  Button1 = new QPushButton(QString::fromUtf8(kHistoryButtonCaption), TabControl1);
  Button1->setObjectName("Button1");
  Button1->setGeometry(190, 120, 179, 25);
  Button1->setCursor(Qt::PointingHandCursor);
  Button1->setAutoDefault(false);
  Button1->setAccessibleDescription(QStringLiteral("Показать или скрыть историю программы"));

  TabControl2 = MakeFacePanel(this, "TabControl2", {1, 151, 376, 148});
  TabControl2->setAccessibleName(QStringLiteral("Панель истории"));

  Memo1 = new QPlainTextEdit(TabControl2);
  Memo1->setObjectName("Memo1");
  Memo1->setGeometry(3, 4, 370, 140);
  Memo1->setReadOnly(true);
  Memo1->setAccessibleName(QStringLiteral("История программы"));
  Memo1->verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка истории по вертикали"));
  Memo1->horizontalScrollBar()->setAccessibleName(
      QStringLiteral("Прокрутка истории по горизонтали"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont memo_font(QStringLiteral("Courier New"), 8);
  memo_font.setStyleHint(QFont::Monospace);
  Memo1->setFont(memo_font);
  QPalette memo_palette = Memo1->palette();
  memo_palette.setColor(QPalette::Base, kSilver);
  Memo1->setPalette(memo_palette);
  Memo1->setCursor(Qt::ForbiddenCursor);
  Memo1->viewport()->setCursor(Qt::ForbiddenCursor);

  connect(SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
}

int TForm3::OuterHeight() const { return height() + kCaptionHeight; }

void TForm3::SetOuterHeight(int height) {
  setFixedSize(kWidth, std::max(0, height - kCaptionHeight));
}

void TForm3::Open() {
  owner_.StopPoller();
  SetOuterHeight(kCollapsedHeight);
  owner_.DisableMainWindow();
  // A window of the main window is disabled with it; this one is then enabled on its own.
  setEnabled(true);
  show();
  raise();
  activateWindow();
}

void TForm3::Button1Click() {
  std::vector<std::string> lines;
  try {
    lines = ReadPlainTextFile(folder_.Resolve(kHistoryFileName));
  } catch (const std::exception& error) {
    // The height and the text shown stay as they were.
    ReportError(this, QString::fromUtf8(error.what()));
    return;
  }
  Memo1->setPlainText(JoinLines(lines));
  SetOuterHeight(OuterHeight() + 1);
  if (OuterHeight() == kCollapsedHeight + 1) SetOuterHeight(kExpandedHeight);
  if (OuterHeight() == kExpandedHeight + 1) SetOuterHeight(kCollapsedHeight);
}

void TForm3::SpeedButton1Click() {
  owner_.StartPoller();
  owner_.EnableMainWindow();
  hide();
}

void TForm3::closeEvent(QCloseEvent* event) {
  // Hidden by SpeedButton1Click, after the main window is given back.
  event->ignore();
  SpeedButton1Click();
}

}  // namespace besedka
