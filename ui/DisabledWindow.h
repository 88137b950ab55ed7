// A top-level window while it is disabled (another window of the program takes the input): the
// window manager's close request is ignored, and the texts that stay readable in a disabled
// window on Windows (menu captions, status texts) keep their normal colours instead of Qt's grey.
// The controls still take no input. Closing from the program's own code (the exit command) is
// not held back.
#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <vector>

class QWidget;

namespace besedka {

class DisabledWindow : public QObject {
  Q_OBJECT

 public:
  // Watches `window`; owned by it. `readable` are widgets inside it.
  DisabledWindow(QWidget* window, std::vector<QWidget*> readable);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeepReadable(bool disabled);

  QWidget* window_;
  struct Readable {
    QPointer<QWidget> widget;
    QPalette own;  // its palette while the window is enabled
  };
  std::vector<Readable> readable_;
};

}  // namespace besedka
