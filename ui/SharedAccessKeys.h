// Access keys that several items of one menu share, walked as Windows menus walk them: each
// press of the key moves the highlight to the next item with that key, wrapping around, and opens
// or runs nothing; Enter then opens or runs the highlighted item. A key that only one item of the
// menu has still opens or runs that item at once.
#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace besedka {

class SharedAccessKeys : public QObject {
  Q_OBJECT

 public:
  explicit SharedAccessKeys(QObject* parent = nullptr);

  // Watches the menu's keys; the menu must outlive this object or be destroyed with it.
  void Watch(QMenu* menu);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Moves the highlight to `target` the way the arrow keys move it, so no submenu opens.
  static void Highlight(QMenu& menu, QAction* target);
};

}  // namespace besedka
