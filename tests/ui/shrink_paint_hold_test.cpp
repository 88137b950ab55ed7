// The hold on a shrinking window's painting: nothing is painted from a shrink until the platform
// reports a size the window fills, the first frame after it is whole, two requests in a row wait
// for the last, growing and hidden windows are never held, and a size never reported holds the
// window only for a while.
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "ui/ShrinkPaintHold.h"

using besedka::ShrinkPaintHold;

namespace {

// A small window with a text along its bottom edge, as the main window's status bar, that notes
// the size of every frame it paints.
class Window : public QWidget {
 public:
  Window() {
    setFixedSize(300, 200);
    status_ = new QLabel(QStringLiteral("Загрузка окончена"), this);
    PlaceStatus();
  }

  std::vector<QSize> painted;
  ShrinkPaintHold* hold = new ShrinkPaintHold(this);

  void ShowAndSettle() {
    show();
    if (!QTest::qWaitForWindowExposed(this)) qFatal("the window was not exposed");
    QCoreApplication::processEvents();
    painted.clear();
  }

  // Resizes the window as the closing animation does, through its fixed size.
  void Shrink(QSize size) {
    const QSize before = this->size();
    setFixedSize(size);
    hold->Resized(before);
  }

  // The window as the screen shows it, and a fresh paint of it.
  QImage Shown() const {
    return screen()->grabWindow(winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  QImage Clean() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

 protected:
  void paintEvent(QPaintEvent*) override { painted.push_back(size()); }
  void resizeEvent(QResizeEvent*) override { PlaceStatus(); }

 private:
  void PlaceStatus() { status_->setGeometry(0, height() - 19, width(), 19); }

  QLabel* status_ = nullptr;
};

}  // namespace

class ShrinkPaintHoldTest : public QObject {
  Q_OBJECT

 private slots:
  void shrinkPaintsNothingUntilThePlatformReportsItsSize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("narrower") << QSize(290, 200);
    QTest::newRow("shorter") << QSize(300, 192);
    QTest::newRow("both") << QSize(290, 192);
    QTest::newRow("one pixel") << QSize(1, 1);
  }
  void shrinkPaintsNothingUntilThePlatformReportsItsSize() {
    QFETCH(QSize, size);
    Window window;
    window.ShowAndSettle();
    window.Shrink(size);
    QVERIFY(window.hold->holding());
    // Not even a paint asked for at once.
    window.repaint();
    QVERIFY(window.painted.empty());

    QCoreApplication::processEvents();
    QVERIFY(!window.hold->holding());
    QVERIFY(window.updatesEnabled());
    QCOMPARE(window.painted, std::vector<QSize>{size});
    QCOMPARE(window.Shown().size(), size);
    QVERIFY(window.Shown() == window.Clean());
  }

  void twoRequestsInARowWaitForTheLast() {
    // A closing tick asks for the narrower window, then for the shorter one.
    Window window;
    window.ShowAndSettle();
    window.Shrink({290, 200});
    window.Shrink({290, 192});
    QVERIFY(window.hold->holding());
    QCoreApplication::processEvents();
    QVERIFY(!window.hold->holding());
    QCOMPARE(window.painted, std::vector<QSize>{QSize(290, 192)});
    QVERIFY(window.Shown() == window.Clean());
  }

  void growingOrHiddenWindowIsNeverHeld_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSize>("size");
    QTest::newRow("shown, wider") << true << QSize(310, 200);
    QTest::newRow("shown, the same size") << true << QSize(300, 200);
    QTest::newRow("hidden, smaller") << false << QSize(290, 192);
  }
  void growingOrHiddenWindowIsNeverHeld() {
    QFETCH(bool, shown);
    QFETCH(QSize, size);
    Window window;
    if (shown) window.ShowAndSettle();
    window.Shrink(size);
    QVERIFY(!window.hold->holding());
    QVERIFY(window.updatesEnabled());
  }

  void sizeNeverReportedHoldsOnlyForAWhile() {
    // A window manager that keeps the window larger than asked: no report ever fits.
    Window window;
    window.ShowAndSettle();
    window.hold->Resized(QSize(400, 300));
    QVERIFY(window.hold->holding());
    QCoreApplication::processEvents();
    QVERIFY(window.hold->holding());
    QTRY_VERIFY_WITH_TIMEOUT(!window.hold->holding(), 5 * ShrinkPaintHold::kLongestHoldMs);
    QVERIFY(window.updatesEnabled());
    QTRY_VERIFY(!window.painted.empty());
  }
};

QTEST_MAIN(ShrinkPaintHoldTest)
#include "shrink_paint_hold_test.moc"
