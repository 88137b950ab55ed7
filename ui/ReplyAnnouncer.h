// Tells a screen reader of each new reply or idle remark while the keyboard stays in the input
// line. Screen readers pass over what is added to a view that has no focus, and Qt has no
// announcement of its own; what they do read out is a notification (an accessible object of the
// notification role) as it shows. So the announcer is such an object, out of sight and never
// focused, named for the latest reply and shown anew for each.
#pragma once

#include <QString>
#include <QWidget>

namespace besedka {

class ReplyAnnouncer : public QWidget {
  Q_OBJECT

 public:
  // Hidden, one pixel in the parent's corner, transparent to the mouse and the keyboard.
  explicit ReplyAnnouncer(QWidget* parent);

  // Names the notification `text` and shows it, so that assistive technology reads it out.
  // An empty text tells nothing.
  void Announce(const QString& text);
  // The last text announced; empty before the first.
  QString Text() const { return accessibleName(); }
};

}  // namespace besedka
