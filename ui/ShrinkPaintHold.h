// Keeps a shrinking top-level window from painting a frame smaller than the window on the
// screen. Under a window manager a resize is only a request: until the manager carries it out
// the window keeps its old size, and a frame painted at the new one leaves the rows and columns
// beyond it showing the frame before (copies of the status bar piled down the window). So the
// window paints nothing from a shrink until its platform window reports a size it fills.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

class QWidget;
class QWindow;

namespace besedka {

class ShrinkPaintHold final : public QObject {
 public:
  // A window manager that never carries a request out must not leave the window unpainted for
  // good: past this time the window paints again, whatever its size on the screen.
  static constexpr int kLongestHoldMs = 250;

  explicit ShrinkPaintHold(QWidget* window);

  // The window has just asked to be resized from `before` (its size until then): holds its
  // painting if it is now smaller than its size on the screen.
  void Resized(QSize before);

  bool holding() const { return holding_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FillsTheScreenSize() const;
  void Release();

  QWidget* window_;
  QPointer<QWindow> watched_;
  // The size the platform window last reported: what the screen shows.
  QSize on_screen_;
  bool holding_ = false;
  QTimer longest_hold_;
};

}  // namespace besedka
