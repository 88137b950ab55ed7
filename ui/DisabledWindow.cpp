/*
 * Filters the window's events: a close request from outside is swallowed while the window is
 * disabled, and each change of its enabled state swaps the palettes of the readable widgets.
 */
#include "ui/DisabledWindow.h"

#include <QEvent>
#include <QWidget>

namespace besedka {

DisabledWindow::DisabledWindow(QWidget* window, std::vector<QWidget*> readable)
    : QObject(window), window_(window) {
  for (QWidget* widget : readable) readable_.push_back({widget, {}});
  window->installEventFilter(this);
}

bool DisabledWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    // A spontaneous close comes from outside: the window manager's close button or command.
    if (event->type() == QEvent::Close && event->spontaneous() && !window_->isEnabled()) {
      event->ignore();
      return true;
    }
    if (event->type() == QEvent::EnabledChange) KeepReadable(!window_->isEnabled());
  }
  return QObject::eventFilter(watched, event);
}

// Disabling saves each palette before changing it, and enabling puts the saved one back.
void DisabledWindow::KeepReadable(bool disabled) {
  for (Readable& readable : readable_) {
    // The pointer is null once the widget has been destroyed.
    if (!readable.widget) continue;
    if (!disabled) {
      readable.widget->setPalette(readable.own);
      continue;
    }
    readable.own = readable.widget->palette();
    QPalette shown = readable.own;
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText,
                                           QPalette::Text, QPalette::Window, QPalette::Button}) {
      // Qt paints a disabled widget from the Disabled group, so that group borrows the Active
      // brushes.
      shown.setBrush(QPalette::Disabled, role, readable.own.brush(QPalette::Active, role));
    }
    readable.widget->setPalette(shown);
  }
}

}  // namespace besedka
