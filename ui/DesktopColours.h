// Keeps a part of a window's frame (its menu bar, its status bar) in the desktop's colours
// whatever colour the user gives the window, as the classic desktop draws them: a dark window
// colour would otherwise leave their dark texts on a dark ground. They follow the desktop when
// its palette changes.
#pragma once

#include <QObject>

class QWidget;

namespace besedka {

class DesktopColours : public QObject {
  Q_OBJECT

 public:
  // Gives `widget` (and what lies on it) the application's palette; owned by it.
  explicit DesktopColours(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Apply();

  QWidget* widget_;
};

}  // namespace besedka
