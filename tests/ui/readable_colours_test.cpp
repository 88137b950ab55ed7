// The main window stays readable whatever window colour the user picks: the menu bar and the
// status bar keep the desktop's colours, and a greyed button caption stands out from the panel
// behind it. Everything is read from a grab of the window, as a user would see it.
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "ui/support/Contrast.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/ScriptedPickers.h"
#include "ui/support/WindowFixture.h"

using besedka::TForm1;
using besedka::testing::Contrast;
using besedka::testing::MainMenu1;
using besedka::testing::MostCommon;
using besedka::testing::ScriptedColorPicker;
using besedka::testing::ScriptedFontPicker;
using besedka::testing::SpeedButton1;
using besedka::testing::SpeedButton2;
using besedka::testing::SpeedButton3;
using besedka::testing::StandsOutMost;
using besedka::testing::StatusBar1;
using besedka::testing::WindowFixture;

namespace {

const QColor kSilver(192, 192, 192);

// The main window shown, its timers stopped, its window colour picked through the menu.
class ColouredWindow {
 public:
  explicit ColouredWindow(const QColor& window_colour) : form(fixture.CreateSettled()) {
    auto colors = std::make_unique<ScriptedColorPicker>();
    colors->answers = {window_colour};
    form.SetPickers(std::move(colors), std::make_unique<ScriptedFontPicker>());
    form.N6Click();
    fixture.ShowActive();
    // The poller greys the buttons of an empty input line.
    form.Timer1Timer();
  }

  // Where `widget` lies in the window's grab.
  QRect Area(const QWidget* widget) const {
    return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
  }

  WindowFixture fixture;
  TForm1& form;
};

}  // namespace

class ReadableColoursTest : public QObject {
  Q_OBJECT

 private slots:
  void windowColours_data() {
    QTest::addColumn<QColor>("colour");
    QTest::newRow("black") << QColor(0, 0, 0);
    QTest::newRow("silver, the first colour") << kSilver;
    QTest::newRow("white") << QColor(255, 255, 255);
    QTest::newRow("navy") << QColor(0, 0, 128);
    QTest::newRow("dark grey") << QColor(84, 84, 84);
    QTest::newRow("grey") << QColor(128, 128, 128);
  }

  void menuAndStatusBarsKeepTheDesktopColours_data() { windowColours_data(); }
  void menuAndStatusBarsKeepTheDesktopColours() {
    QFETCH(QColor, colour);
    ColouredWindow shown(colour);
    const QImage grab = shown.form.grab().toImage();
    const QPalette desktop = QApplication::palette();
    // The picked colour is the window's all the same (it shows around the send button's caption).
    QCOMPARE(MostCommon(grab, shown.Area(SpeedButton1(shown.form))), colour);
    for (const QWidget* bar : {static_cast<QWidget*>(MainMenu1(shown.form)),
                               static_cast<QWidget*>(StatusBar1(shown.form))}) {
      const QRect area = shown.Area(bar);
      const QColor ground = MostCommon(grab, area);
      QCOMPARE(ground, desktop.color(QPalette::Window));
      const QColor text = StandsOutMost(grab, area, ground);
      QVERIFY2(Contrast(text, desktop.color(QPalette::WindowText)) < 1.2,
               qPrintable(bar->objectName() + " text " + text.name()));
      QVERIFY2(Contrast(text, ground) >= 4.5, qPrintable(bar->objectName()));
    }
  }

  void greyedCaptionsStandOutFromThePanel_data() { windowColours_data(); }
  void greyedCaptionsStandOutFromThePanel() {
    QFETCH(QColor, colour);
    ColouredWindow shown(colour);
    // Undo is greyed too once the view is empty.
    shown.form.N2Click();
    shown.form.Timer1Timer();
    const QList<QToolButton*> buttons = {SpeedButton1(shown.form), SpeedButton2(shown.form),
                                         SpeedButton3(shown.form)};
    for (QToolButton* button : buttons)
      QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    const QImage grab = shown.form.grab().toImage();
    for (QToolButton* button : buttons) {
      const QRect area = shown.Area(button);
      const QColor panel = MostCommon(grab, area);
      QCOMPARE(panel, colour);
      const QColor caption = StandsOutMost(grab, area, panel);
      QVERIFY2(Contrast(caption, panel) >= 3.0,
               qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                              .arg(button->objectName(), caption.name(), panel.name())
                              .arg(Contrast(caption, panel), 0, 'f', 2)));
      // The emboss: the caption once more in white, one pixel down and to the right (where the
      // grey caption lies over most of it, only its smoothed edges may show).
      if (colour != QColor(255, 255, 255)) {
        const QColor lightest = StandsOutMost(grab, area, QColor(0, 0, 0));
        QVERIFY2(Contrast(lightest, QColor(255, 255, 255)) < 1.5, qPrintable(lightest.name()));
      }
    }
  }

  void enabledCaptionsKeepTheirColour() {
    ColouredWindow shown(kSilver);
    QToolButton* send = SpeedButton1(shown.form);
    send->setEnabled(true);
    const QImage grab = shown.form.grab().toImage();
    const QRect area = shown.Area(send);
    QVERIFY(Contrast(StandsOutMost(grab, area, kSilver), QColor(0, 0, 0)) < 1.1);
    QCOMPARE(StandsOutMost(grab, area, QColor(0, 0, 0)), kSilver);
  }
};

QTEST_MAIN(ReadableColoursTest)
#include "readable_colours_test.moc"
