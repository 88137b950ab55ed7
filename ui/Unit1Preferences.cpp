// The main window's appearance commands: the colour and font commands with their pickers, the
// restore of every default and the full-screen switch. The six pickers' values live in the
// window; the line looks of the turn are read from them.
#include <QAction>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/Form1Geometry.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace besedka {
namespace {

LineLook LookOf(const QColor& color, const QFont& font) {
  LineLook look;
  look.color = RgbOf(color);
  look.font_name = font.family().toStdString();
  look.font_size = font.pointSize() > 0 ? font.pointSize() : kWindowFontPoints;
  look.bold = font.bold();
  look.italic = font.italic();
  return look;
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

// A disabled view keeps its background: the input guard disables it for good.
void SetViewBackground(QWidget* view, const QColor& color) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::All, QPalette::Base, color);
  palette.setColor(QPalette::Disabled, QPalette::Base, color);
  view->setPalette(palette);
}

// A disabled button's caption stays greyed, whatever its colour.
void SetCaptionColor(QWidget* button, const QColor& color) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Active, QPalette::ButtonText, color);
  palette.setColor(QPalette::Inactive, QPalette::ButtonText, color);
  button->setPalette(palette);
}

QTextCharFormat SizeAndStyleOf(const QFont& font) {
  QTextCharFormat format;
  format.setFontPointSize(font.pointSize() > 0 ? font.pointSize() : kWindowFontPoints);
  format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
  format.setFontItalic(font.italic());
  return format;
}

}  // namespace

void TForm1::BuildPreferences() {
  N40->setCheckable(true);
  // Qt ticks a checkable item before its command runs; the command sets the mark itself, from
  // the mark as it was.
  disconnect(N40, &QAction::triggered, this, &TForm1::N40Click);
  connect(N40, &QAction::triggered, this, [this](bool checked) {
    N40->setChecked(!checked);
    N40Click();
  });
}

void TForm1::SetPickers(std::unique_ptr<ColorPicker> colors, std::unique_ptr<FontPicker> fonts) {
  color_picker_ = std::move(colors);
  font_picker_ = std::move(fonts);
}

LineLook TForm1::UserLook() const { return LookOf(pickers_.ColorDialog2, pickers_.FontDialog1); }

LineLook TForm1::ReplyLook() const { return LookOf(pickers_.ColorDialog3, pickers_.FontDialog2); }

bool TForm1::PickColor(QColor& picker, const QString& title) {
  const std::optional<QColor> chosen = color_picker_->Pick(picker, title, this);
  if (!chosen) return false;
  picker = *chosen;
  return true;
}

void TForm1::ApplyToViewSelection(const QTextCharFormat& format) {
  // The selection the user made, or the insertion point: the look of text added there next.
  RichEdit1->mergeCurrentCharFormat(format);
}

// --- Colours ---------------------------------------------------------------------------------

void TForm1::N6Click() { PickWindowBackground(); }

void TForm1::PickWindowBackground() {
  ClearRestoreMark();
  if (PickColor(pickers_.ColorDialog1)) SetColor(this, QPalette::Window, pickers_.ColorDialog1);
}

void TForm1::N21Click() { PickViewBackground(); }

void TForm1::PickViewBackground() {
  ClearRestoreMark();
  if (PickColor(pickers_.ColorDialog1)) SetViewBackground(RichEdit1, pickers_.ColorDialog1);
}

void TForm1::N16Click() { PickInputBackground(); }

void TForm1::PickInputBackground() {
  ClearRestoreMark();
  if (PickColor(pickers_.ColorDialog1)) SetColor(Edit1, QPalette::Base, pickers_.ColorDialog1);
}

void TForm1::N9Click() { PickButtonCaptionColors(); }

void TForm1::PickButtonCaptionColors() {
  ClearRestoreMark();
  // One dialog per button, each naming its button: the three look alike otherwise. A cancelled
  // one leaves its button and goes on with the next.
  for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
    const QString title = QStringLiteral("Цвет надписи: %1").arg(button->text());
    if (PickColor(pickers_.ColorDialog1, title)) SetCaptionColor(button, pickers_.ColorDialog1);
  }
}

void TForm1::User1Click() { PickUserLineColor(); }

void TForm1::PickUserLineColor() {
  ClearRestoreMark();
  if (!PickColor(pickers_.ColorDialog2)) return;
  QTextCharFormat format;
  format.setForeground(pickers_.ColorDialog2);
  ApplyToViewSelection(format);
}

void TForm1::Cpu1Click() { PickReplyLineColor(); }

void TForm1::PickReplyLineColor() {
  ClearRestoreMark();
  if (!PickColor(pickers_.ColorDialog3)) return;
  QTextCharFormat format;
  format.setForeground(pickers_.ColorDialog3);
  ApplyToViewSelection(format);
}

void TForm1::Mystring2Click() { PickInputTextColor(); }

void TForm1::PickInputTextColor() {
  ClearRestoreMark();
  if (PickColor(pickers_.ColorDialog1)) SetColor(Edit1, QPalette::Text, pickers_.ColorDialog1);
}

// --- Fonts -----------------------------------------------------------------------------------

void TForm1::PickViewFont(QFont& picker) {
  ClearRestoreMark();
  if (const std::optional<QFont> chosen = font_picker_->Pick(picker, FontSizes::kAny, this)) {
    picker = *chosen;
    QTextCharFormat face;
    face.setFontFamilies({picker.family()});
    ApplyToViewSelection(face);
  }
  // Confirmed or not, the picker's size and style.
  ApplyToViewSelection(SizeAndStyleOf(picker));
}

void TForm1::User2Click() { PickUserLineFont(); }

void TForm1::PickUserLineFont() { PickViewFont(pickers_.FontDialog1); }

void TForm1::Cpu2Click() { PickReplyLineFont(); }

void TForm1::PickReplyLineFont() { PickViewFont(pickers_.FontDialog2); }

void TForm1::Mystring1Click() { PickInputFont(); }

void TForm1::PickInputFont() {
  ClearRestoreMark();
  QFont input = Edit1->font();
  if (const std::optional<QFont> chosen =
          font_picker_->Pick(pickers_.FontDialog3, FontSizes::kEightOnly, this)) {
    pickers_.FontDialog3 = *chosen;
    input.setFamily(pickers_.FontDialog3.family());
  }
  // Confirmed or not, the picker's style; the input line keeps its size.
  input.setBold(pickers_.FontDialog3.bold());
  input.setItalic(pickers_.FontDialog3.italic());
  Edit1->setFont(input);
}

// --- Restore ---------------------------------------------------------------------------------

void TForm1::N13Click() { RestoreDefaults(); }

void TForm1::RestoreDefaults() {
  N13->setChecked(true);
  SetColor(this, QPalette::Window, kSilver);
  SetViewBackground(RichEdit1, kSilver);
  SetColor(Edit1, QPalette::Base, kSilver);
  SetColor(Edit1, QPalette::Text, kBlack);
  // Bold alone; the face stays what the user chose.
  QFont input = Edit1->font();
  input.setBold(true);
  input.setItalic(false);
  Edit1->setFont(input);
  for (QToolButton* button : {SpeedButton1, SpeedButton2, SpeedButton3}) {
    SetCaptionColor(button, kBlack);
  }
  pickers_.ColorDialog1 = kBlack;
  pickers_.ColorDialog2 = kBlack;
  pickers_.ColorDialog3 = kBlack;
  pickers_.FontDialog1 = WindowFont();
  pickers_.FontDialog2 = WindowFont();
  // Face and size; the style stays.
  pickers_.FontDialog3.setFamily(QString::fromUtf8(kWindowFontName));
  pickers_.FontDialog3.setPointSize(kWindowFontPoints);
  // The Editor's own reset keeps the restore mark.
  Form2->RestoreDefaults();
  Form3->SetOuterHeight(TForm3::kCollapsedHeight);
}

// --- Full screen -----------------------------------------------------------------------------

void TForm1::N40Click() { ToggleFullScreen(); }

void TForm1::ToggleFullScreen() {
  const bool to_full = !N40->isChecked();
  N40->setChecked(to_full);
  N40->setText(to_full ? QStringLiteral("Normal") : QStringLiteral("Full Screen"));
  NameFullScreenItem();
  if (to_full) {
    normal_position_ = pos();
    // The fixed size would keep the window from growing.
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    centralWidget()->setMinimumSize(0, 0);
    centralWidget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Without a window manager nothing maximises the window: it takes the free screen itself.
    if (const QScreen* shown_on = screen()) setGeometry(shown_on->availableGeometry());
    setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
  } else {
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    centralWidget()->setFixedSize(kForm1ClientSize);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(normal_position_);
  }
  PlaceControls(to_full ? kFullScreenGeometry : kNormalGeometry);
}

}  // namespace besedka
