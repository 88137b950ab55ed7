#include "ui/SharedAccessKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <optional>
#include <vector>

namespace besedka {
namespace {

// The items a press of `key` may reach: shown, enabled, not separators, with that access key.
std::vector<QAction*> ItemsWithKey(const QMenu& menu, QChar key) {
  std::vector<QAction*> items;
  for (QAction* item : menu.actions()) {
    if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
    if (mnemonic.isEmpty()) continue;
    const QChar own(static_cast<char16_t>(mnemonic[0].key()));
    if (own.toUpper() == key) items.push_back(item);
  }
  return items;
}

// The item after the highlighted one among `items`, in the menu's order, wrapping around.
QAction* NextAfter(const QMenu& menu, const std::vector<QAction*>& items) {
  const QList<QAction*> all = menu.actions();
  const qsizetype current = menu.activeAction() ? all.indexOf(menu.activeAction()) : -1;
  for (QAction* item : items) {
    if (all.indexOf(item) > current) return item;
  }
  return items.front();
}

// The access key a press stands for, as a menu takes it: one character, typed alone or with
// Alt or Shift.
std::optional<QChar> AccessKeyOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier &&
      modifiers != Qt::ShiftModifier) {
    return std::nullopt;
  }
  if (key.text().size() != 1 || !key.text()[0].isPrint()) return std::nullopt;
  return key.text()[0].toUpper();
}

}  // namespace

SharedAccessKeys::SharedAccessKeys(QObject* parent) : QObject(parent) {}

void SharedAccessKeys::Watch(QMenu* menu) { menu->installEventFilter(this); }

bool SharedAccessKeys::eventFilter(QObject* watched, QEvent* event) {
  auto* menu = qobject_cast<QMenu*>(watched);
  if (!menu || event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const std::optional<QChar> key = AccessKeyOf(*static_cast<QKeyEvent*>(event));
  if (!key) return false;
  const std::vector<QAction*> items = ItemsWithKey(*menu, *key);
  // One item (or none): the menu's own handling runs or opens it.
  if (items.size() < 2) return false;
  Highlight(*menu, NextAfter(*menu, items));
  return true;
}

void SharedAccessKeys::Highlight(QMenu& menu, QAction* target) {
  // Setting the active item directly would open its submenu; an arrow key only highlights. The
  // walk is bounded by the menu's length, so an item the arrows cannot reach ends it.
  const QList<QAction*> all = menu.actions();
  const auto arrow = [&] {
    const qsizetype current = menu.activeAction() ? all.indexOf(menu.activeAction()) : -1;
    return current >= 0 && all.indexOf(target) < current ? Qt::Key_Up : Qt::Key_Down;
  };
  for (qsizetype step = 0; step <= all.size() && menu.activeAction() != target; ++step) {
    QKeyEvent press(QEvent::KeyPress, arrow(), Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &press);
  }
}

}  // namespace besedka
