#include "ui/ReplyAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace besedka {
namespace {

// The announcer as assistive technology sees it: a notification whose name is the reply.
class NotificationAccessible : public QAccessibleWidget {
 public:
  explicit NotificationAccessible(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Notification) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // It is read, never typed into nor clicked.
    state.focusable = false;
    return state;
  }
};

QAccessibleInterface* NotificationFactory(const QString& /*class_name*/, QObject* object) {
  if (auto* announcer = qobject_cast<ReplyAnnouncer*>(object)) {
    return new NotificationAccessible(announcer);
  }
  return nullptr;
}

}  // namespace

ReplyAnnouncer::ReplyAnnouncer(QWidget* parent) : QWidget(parent) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(NotificationFactory);
    return true;
  }();
  (void)factory_installed;
  setObjectName("ReplyAnnouncer");
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(0, 0, 1, 1);
  hide();
}

void ReplyAnnouncer::Announce(const QString& text) {
  if (text.isEmpty()) return;
  // Setting the name tells of the change itself.
  setAccessibleName(text);
  if (isHidden()) {
    // Showing it tells assistive technology it appeared.
    show();
    return;
  }
  // Already shown: it appears again, so that the new reply is read out as the first was.
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace besedka
