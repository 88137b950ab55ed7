// The main window's side of the idle remarks and the two window effects: the idle, shake and
// closing ticks, the window as the effects move and shrink it, and the start of the closing
// animation after a farewell.
#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "ui/Colors.h"
#include "ui/ErrorBox.h"
#include "ui/Unit1.h"

namespace besedka {
namespace {

// The smallest client area a window keeps on every platform; a platform with a larger minimum
// (a window manager's) holds the window at its own, which Width() and Height() then read back.
constexpr int kSmallestClientSide = 1;

// The window is fixed-size: its fixed size is what changes. The layout would put its own size
// back at its next pass, so from the first change on the size is the animation's alone.
void SetOuterSize(QMainWindow& window, ShrinkPaintHold& hold, int outer_width, int outer_height) {
  window.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  const QSize before = window.size();
  const QSize frame_extra = window.frameGeometry().size() - before;
  window.setFixedSize(std::max(outer_width - frame_extra.width(), kSmallestClientSide),
                      std::max(outer_height - frame_extra.height(), kSmallestClientSide));
  hold.Resized(before);
}

}  // namespace

// --- The ticks -------------------------------------------------------------------------------

void TForm1::Timer2Timer() {
  try {
    session_.IdleTick(*this, *random_);
  } catch (const std::exception& error) {
    // Every later tick tries the file again: one box for the whole streak, the rest on stderr.
    ReportError(this, session_.idle_streak(), QString::fromUtf8(error.what()));
  }
}

void TForm1::Timer7Timer() {
  // A shown window shakes once it is on the screen, framed by the window manager if there is
  // one: the start-up shake, placed before, would leave the frame elsewhere than every later one.
  if (isVisible() && !(windowHandle() && windowHandle()->isExposed())) return;
  ShakeWindow(*this, *cues_, *random_);
  Timer7->stop();
}

void TForm1::Timer4Timer() {
  try {
    closing_.Tick(*this, *cues_);
  } catch (const std::exception& error) {
    // The animation has stopped for good; the window stays and the menu can still leave.
    Report(error);
  }
}

void TForm1::StartFarewellClose() {
  // A further farewell changes nothing, nor does one after a failed exit stopped the animation.
  if (!Timer4->isActive() && !closing_.stopped()) Timer4->start();
}

// --- The window as the effects see it --------------------------------------------------------

// A window's pos() is its frame's top left corner, move() places the frame.
int TForm1::Left() const { return pos().x(); }
int TForm1::Top() const { return pos().y(); }
int TForm1::Width() const { return frameGeometry().width(); }
int TForm1::Height() const { return frameGeometry().height(); }

void TForm1::SetLeft(int left) { move(left, pos().y()); }
void TForm1::SetTop(int top) { move(pos().x(), top); }
void TForm1::SetWidth(int width) { SetOuterSize(*this, *shrink_paint_hold_, width, Height()); }
void TForm1::SetHeight(int height) { SetOuterSize(*this, *shrink_paint_hold_, Width(), height); }
void TForm1::HoldShakeMove(int move) { shake_pacer_.Hold(move); }

void TForm1::SetInputReadOnly(bool read_only) {
  // A line edit picks its own cursor with its read-only state; the cursors are the turn's.
  const QCursor cursor = Edit1->cursor();
  Edit1->setReadOnly(read_only);
  Edit1->setCursor(cursor);
}

void TForm1::SetTopMenusEnabled(bool enabled) {
  for (QMenu* menu : {N1, N5, N11}) menu->menuAction()->setEnabled(enabled);
}

void TForm1::RunExitCommand() { ExitWithLog(); }

void TForm1::StopClosingTimer() { Timer4->stop(); }

// --- The idle remark -------------------------------------------------------------------------

void TForm1::AppendRemarkLine(const std::string& remark) {
  RichEdit1->Append(remark, RichEdit1->LookOfNewText(RgbOf(pickers_.ColorDialog1)));
  speech_menu_->Remark(remark);
  AnnounceReply(remark);
}

}  // namespace besedka
