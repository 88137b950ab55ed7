/*
 * Decides which window an object belongs to by climbing its chain of parents, and uses that to
 * find a menu item by name.
 */
#include "ui/support/Form1Controls.h"

namespace besedka::testing {

bool BelongsTo(const QObject* object, const QWidget& window) {
  // The climb starts at the parent, so a nested window itself still belongs to the outer one
  // although its children do not.
  for (const QObject* above = object->parent(); above != nullptr; above = above->parent()) {
    if (above == &window) return true;
    // A menu is a window of its own, yet a part of this one.
    const auto* widget = qobject_cast<const QWidget*>(above);
    if (widget != nullptr && widget->isWindow() && !qobject_cast<const QMenu*>(widget)) {
      return false;
    }
  }
  return false;
}

QAction* Item(const TForm1& form, const char* name) {
  QAction* found = nullptr;
  for (QAction* candidate : form.findChildren<QAction*>(QString::fromLatin1(name))) {
    if (!BelongsTo(candidate, form) || candidate->menu() != nullptr) continue;
    if (found != nullptr) qFatal("%s is found twice", name);
    found = candidate;
  }
  if (found == nullptr) qFatal("%s is missing", name);
  return found;
}

}  // namespace besedka::testing
