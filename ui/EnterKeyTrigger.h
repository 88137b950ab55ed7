// Enter, and Enter on the keypad, in a text field trigger an action as the action's own shortcut
// would: only while the action is enabled. While it is disabled the field has the key as usual.
#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace besedka {

class EnterKeyTrigger : public QObject {
  Q_OBJECT

 public:
  // Watches `field`'s keys; owned by the field. `action` must outlive the field.
  EnterKeyTrigger(QWidget* field, QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* action_;
};

}  // namespace besedka
