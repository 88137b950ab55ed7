// The main window while the About or the Editor window is open, and after: its menu captions and
// status texts stay as readable as when it is enabled, the exit command still closes it, and
// closing the other window gives it the keyboard back.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <functional>

#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::TForm1;
using besedka::testing::Form2;
using besedka::testing::Form3;
using besedka::testing::MainMenu1;
using besedka::testing::StatusBar1;
using besedka::testing::WindowFixture;

namespace {

using Step = std::function<void(TForm1&)>;

// What the menu bar and the status bar show.
QList<QImage> TextsShown(TForm1& form) {
  return {MainMenu1(form)->grab().toImage(), StatusBar1(form)->grab().toImage()};
}

}  // namespace

Q_DECLARE_METATYPE(Step)

class DisabledWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void auxiliaryWindows_data() {
    QTest::addColumn<Step>("open");
    QTest::addColumn<Step>("close");
    QTest::newRow("About, its version button")
        << Step([](TForm1& f) { Form3(f)->Open(); })
        << Step([](TForm1& f) { Form3(f)->SpeedButton1Click(); });
    QTest::newRow("About, its close control")
        << Step([](TForm1& f) { Form3(f)->Open(); }) << Step([](TForm1& f) { Form3(f)->close(); });
    QTest::newRow("Editor, \"Хорошо\"") << Step([](TForm1& f) { Form2(f)->Open(); })
                                        << Step([](TForm1& f) { Form2(f)->Button1Click(); });
    QTest::newRow("Editor, \"Отмена\"") << Step([](TForm1& f) { Form2(f)->Open(); })
                                        << Step([](TForm1& f) { Form2(f)->Button2Click(); });
  }

  void textsStayReadableWhileDisabled_data() { auxiliaryWindows_data(); }
  void textsStayReadableWhileDisabled() {
    QFETCH(Step, open);
    QFETCH(Step, close);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    const QList<QImage> enabled = TextsShown(form);

    open(form);
    QVERIFY(!form.isEnabled());
    QVERIFY(TextsShown(form) == enabled);
    close(form);
    QVERIFY(form.isEnabled());
    QVERIFY(TextsShown(form) == enabled);
    // A menu disabled on its own, as the shake disables them, is greyed as before.
    form.SetTopMenusEnabled(false);
    QVERIFY(TextsShown(form)[0] != enabled[0]);
  }

  void closingGivesTheKeyboardBack_data() { auxiliaryWindows_data(); }
  void closingGivesTheKeyboardBack() {
    QFETCH(Step, open);
    QFETCH(Step, close);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    open(form);
    QTRY_VERIFY(QApplication::activeWindow() != &form);

    close(form);
    QTRY_COMPARE(QApplication::activeWindow(), &form);
  }

  void exitCommandClosesTheDisabledWindow() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    Form3(form)->Open();
    QVERIFY(!form.isEnabled());
    // The closing animation's last tick, say, while the About window is open.
    form.ExitWithLog();
    QVERIFY(!form.isVisible());
  }
};

QTEST_MAIN(DisabledWindowTest)
#include "disabled_window_test.moc"
