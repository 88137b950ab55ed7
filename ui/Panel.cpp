/*
 * Builds a bare raised frame at fixed coordinates; as a child widget it is deleted with `parent`.
 */
#include "ui/Panel.h"

#include <QFrame>

namespace besedka {

QFrame* MakePanel(QWidget* parent, const char* name, QRect geometry) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setGeometry(geometry);
  return panel;
}

}  // namespace besedka
