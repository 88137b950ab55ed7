#include "ui/EnterKeyTrigger.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace besedka {
namespace {

bool IsPlainEnter(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
  // The keypad's Enter carries the keypad modifier; Ctrl+Enter and the like are other keys.
  return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

EnterKeyTrigger::EnterKeyTrigger(QWidget* field, QAction* action)
    : QObject(field), action_(action) {
  field->installEventFilter(this);
}

bool EnterKeyTrigger::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsPlainEnter(*static_cast<QKeyEvent*>(event)) &&
      action_->isEnabled()) {
    action_->trigger();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace besedka
