#include "ui/DesktopColours.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace besedka {

DesktopColours::DesktopColours(QWidget* widget) : QObject(widget), widget_(widget) {
  // The main window paints the status bar's ground unless the bar paints its own.
  widget->setAutoFillBackground(true);
  Apply();
  widget->installEventFilter(this);
}

bool DesktopColours::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::ApplicationPaletteChange) Apply();
  return QObject::eventFilter(watched, event);
}

void DesktopColours::Apply() {
  // Every role set on the widget itself, so that none is taken from the window's palette.
  const QPalette desktop = QApplication::palette();
  QPalette own = widget_->palette();
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto color_role = static_cast<QPalette::ColorRole>(role);
      own.setBrush(group, color_role, desktop.brush(group, color_role));
    }
  }
  widget_->setPalette(own);
}

}  // namespace besedka
