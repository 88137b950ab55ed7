/*
 * Gives assistive technology an accessible object for a menu item by pairing the QAction with the
 * QMenu that holds it. A factory registered with QAccessible builds the pair on request and
 * declines separators, submenu entries and actions that sit in no menu. A name set from outside
 * travels as a dynamic property on the action itself, so the setter and the accessible object
 * share no table. Both pointers are guarded, because the menu or the action may be destroyed while
 * a client still holds the interface.
 */
#include "ui/MenuItemAccessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace besedka {
namespace {

constexpr const char* kNameProperty = "besedkaAccessibleName";

// Turns "Save && E&xit" into "Save & Exit": the doubled ampersand is parked as character 1 while
// the lone ones are removed, then put back as a single one.
QString Stripped(QString caption) {
  // "&&" is a shown ampersand; a lone "&" marks the access key.
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove('&');
  caption.replace(QChar(1), QChar('&'));
  return caption;
}

// What QAction::toolTip() gives when no tooltip was set: the caption without its access key, its
// "..." and the spaces around it.
QString DefaultToolTip(QString caption) {
  caption.remove(QStringLiteral("..."));
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // After a removal the loop steps past the character that moved into place i, so "A && B" keeps
    // one ampersand and becomes "A & B".
    if (caption.at(i) == '&') caption.remove(i, 1);
  }
  return caption.trimmed();
}

class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QMenu* menu, QAction* item) : menu_(menu), item_(item) {}

  bool isValid() const override { return !menu_.isNull() && !item_.isNull(); }
  QObject* object() const override { return item_; }
  // The handle is null until the menu's top-level window has a native window.
  QWindow* window() const override { return menu_ ? menu_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(menu_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::MenuItem; }

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return {};
    const QString caption = Stripped(item_->text());
    switch (kind) {
      case QAccessible::Name: {
        const QVariant name = item_->property(kNameProperty);
        // Validity, not emptiness, decides: a name set to an empty string still replaces the
        // caption.
        return name.isValid() ? name.toString() : caption;
      }
      case QAccessible::Description: {
        // Without a tooltip of its own, QAction offers its caption as one: nothing to add.
        const QString tip = item_->toolTip();
        // For "Open..." the tooltip "Open" counts as the default, so the description stays empty
        // and the name is not read twice.
        return tip == DefaultToolTip(item_->text()) ? QString() : tip;
      }
      case QAccessible::Accelerator:
        return item_->shortcut().toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    // actionGeometry() is relative to the menu, while QAccessible expects screen coordinates; only
    // the corner needs mapping.
    const QRect local = menu_->actionGeometry(item_);
    return QRect(menu_->mapToGlobal(local.topLeft()), local.size());
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    state.invisible = !menu_->isVisible() || !item_->isVisible();
    state.focusable = true;
    state.focused = state.hotTracked = menu_->activeAction() == item_;
    state.disabled = !item_->isEnabled();
    state.checkable = item_->isCheckable();
    state.checked = item_->isChecked();
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast must happen here: the action interface is the second base, at another address than
    // the first, and a receiver of void* cannot adjust the pointer.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    if (!isValid() || !item_->isEnabled()) return {};
    return {pressAction()};
  }
  void doAction(const QString& name) override {
    // Checked again at the press, since the item may have been disabled or destroyed after the
    // client listed its actions.
    if (name != pressAction() || !isValid() || !item_->isEnabled()) return;
    item_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> item_;
};

QAccessibleInterface* MenuItemFactory(const QString& /*class_name*/, QObject* object) {
  auto* item = qobject_cast<QAction*>(object);
  // Null tells QAccessible that this factory has no answer, and it goes on to the others.
  if (item == nullptr || item->isSeparator() || item->menu() != nullptr) return nullptr;
  for (QObject* owner : item->associatedObjects()) {
    // An action placed in several menus is reported under the first one found.
    if (auto* menu = qobject_cast<QMenu*>(owner)) return new MenuItemAccessible(menu, item);
  }
  return nullptr;
}

}  // namespace

void SetMenuItemAccessibleName(QAction* item, const QString& name) {
  // The property is stored before the event goes out, so a reader that asks at once gets the new
  // name.
  item->setProperty(kNameProperty, name);
  QAccessibleEvent changed(item, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

void InstallMenuItemAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(MenuItemFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace besedka
