#include "ui/ShrinkPaintHold.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace besedka {

ShrinkPaintHold::ShrinkPaintHold(QWidget* window) : QObject(window), window_(window) {
  longest_hold_.setSingleShot(true);
  longest_hold_.setInterval(kLongestHoldMs);
  connect(&longest_hold_, &QTimer::timeout, this, [this] { Release(); });
}

void ShrinkPaintHold::Resized(QSize before) {
  // A hidden window paints nothing anyway, and its platform window reports nothing.
  QWindow* shown = window_->windowHandle();
  if (!window_->isVisible() || !shown) return;
  if (watched_ != shown) {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = shown;
    shown->installEventFilter(this);
  }
  // Until now the window was painted at the size the screen showed.
  if (!holding_) on_screen_ = before;
  if (holding_ || FillsTheScreenSize()) return;
  holding_ = true;
  window_->setUpdatesEnabled(false);
  longest_hold_.start();
}

bool ShrinkPaintHold::eventFilter(QObject* watched, QEvent* event) {
  // The platform's report reaches the platform window before the widget takes its size from it.
  if (watched == watched_ && event->type() == QEvent::Resize) {
    on_screen_ = static_cast<QResizeEvent*>(event)->size();
    if (holding_ && FillsTheScreenSize()) Release();
  }
  return false;
}

bool ShrinkPaintHold::FillsTheScreenSize() const {
  const QSize size = window_->size();
  return size.width() >= on_screen_.width() && size.height() >= on_screen_.height();
}

void ShrinkPaintHold::Release() {
  if (!holding_) return;
  holding_ = false;
  longest_hold_.stop();
  // Paints the whole window again, at the size the screen now shows.
  window_->setUpdatesEnabled(true);
}

}  // namespace besedka
