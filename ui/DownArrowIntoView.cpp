/*
 * An event filter on the search field turns a plain down arrow into a move of focus to whichever
 * list the callback names.
 */
#include "ui/DownArrowIntoView.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace besedka {

DownArrowIntoView::DownArrowIntoView(QLineEdit* field, std::function<QAbstractItemView*()> view)
    : QObject(field), view_(std::move(view)) {
  field->installEventFilter(this);
}

bool DownArrowIntoView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // With a modifier held, the keypad one included, the key stays with the field.
  if (key->key() != Qt::Key_Down || key->modifiers() != Qt::NoModifier) return false;
  // Asked at each press, since the list shown can change.
  QAbstractItemView* view = view_();
  if (view == nullptr || !view->isEnabled()) return false;
  view->setFocus(Qt::TabFocusReason);
  const QAbstractItemModel* model = view->model();
  // A row that is already current is kept.
  if (!view->currentIndex().isValid() && model != nullptr && model->rowCount() > 0) {
    // Selected as a click would, so that the answers of the first record show at once.
    view->selectionModel()->setCurrentIndex(
        model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  return true;
}

}  // namespace besedka
