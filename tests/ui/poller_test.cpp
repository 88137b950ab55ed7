// The state poller (Timer1) and the input guard (Timer5), ticked by hand on the real window, and
// the pacing that lets their timers rest while ticks have nothing to do.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/TickPacer.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::LineLook;
using besedka::TForm1;
using besedka::TickPacer;
using besedka::testing::Cpu31;
using besedka::testing::CpuUser1;
using besedka::testing::Edit1;
using besedka::testing::MainMenu1;
using besedka::testing::N15;
using besedka::testing::N3;
using besedka::testing::N36;
using besedka::testing::RichEdit1;
using besedka::testing::SpeedButton1;
using besedka::testing::SpeedButton2;
using besedka::testing::SpeedButton3;
using besedka::testing::Timer1;
using besedka::testing::Timer3;
using besedka::testing::Timer5;
using besedka::testing::Timer6;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

class PollerTest : public QObject {
  Q_OBJECT

 private slots:
  void sendLayoutAndInsertFollowTheInputLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    // The loading step enabled the send button; an empty line disables it on the next tick.
    QVERIFY(SpeedButton1(form)->isEnabled());
    form.Timer1Timer();
    QVERIFY(!SpeedButton1(form)->isEnabled());
    QVERIFY(!SpeedButton3(form)->isEnabled());
    QVERIFY(!N3(form)->isEnabled());

    TypeText(Edit1(form), QStringLiteral("я"));
    QVERIFY(!SpeedButton1(form)->isEnabled());  // not before the tick
    form.Timer1Timer();
    QVERIFY(SpeedButton1(form)->isEnabled());
    QVERIFY(SpeedButton3(form)->isEnabled());
    QVERIFY(N3(form)->isEnabled());

    Edit1(form)->clear();
    form.Timer1Timer();
    QVERIFY(!SpeedButton1(form)->isEnabled());
    QVERIFY(!SpeedButton3(form)->isEnabled());
    QVERIFY(!N3(form)->isEnabled());
    QVERIFY(N36(form)->isEnabled());  // Ctrl+S is never touched
  }

  void undoAndCtrlZFollowTheView() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.Timer1Timer();
    QVERIFY(!SpeedButton2(form)->isEnabled());
    QVERIFY(!N15(form)->isEnabled());
    // An empty line is a line too.
    form.AppendToView("", LineLook{});
    form.Timer1Timer();
    QVERIFY(SpeedButton2(form)->isEnabled());
    QVERIFY(N15(form)->isEnabled());
    form.SpeedButton2Click();
    form.Timer1Timer();
    QVERIFY(!SpeedButton2(form)->isEnabled());
    QVERIFY(!N15(form)->isEnabled());
  }

  void exchangeTimerFollowsTheSelfTalkCheckMark() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    Cpu31(form)->setChecked(true);
    QVERIFY(!Timer6(form)->isActive());
    form.Timer1Timer();
    QVERIFY(Timer6(form)->isActive());
    // Further ticks leave the running countdown alone.
    const int before = Timer6(form)->remainingTime();
    QTest::qWait(60);
    form.Timer1Timer();
    QVERIFY(Timer6(form)->remainingTime() <= before - 50);
    CpuUser1(form)->setChecked(true);
    form.Timer1Timer();
    QVERIFY(!Timer6(form)->isActive());
  }

  void focusReturnsToTheInputLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    RichEdit1(form)->setFocus();
    QVERIFY(RichEdit1(form)->hasFocus());
    form.Timer1Timer();
    QVERIFY(Edit1(form)->hasFocus());
  }

  void menuBarKeepsTheFocusWhileTheMenuIsWalkedByKeyboard() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    MainMenu1(form)->setFocus();
    form.Timer1Timer();
    QVERIFY(MainMenu1(form)->hasFocus());
  }

  void runningPollerReactsAndAStoppedOneFreezes() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QVERIFY(fixture.ShowActive());
    QTRY_VERIFY(!Timer3(form)->isActive());
    QTRY_VERIFY(!SpeedButton1(form)->isEnabled());
    // Long idle: the poller has backed off; a keystroke still reaches it.
    QTRY_COMPARE(Timer1(form)->interval(), TickPacer::kIdleMs);
    TypeText(Edit1(form), QStringLiteral("д"));
    QTRY_VERIFY(SpeedButton1(form)->isEnabled());
    // While the poller is stopped (an auxiliary window is open) the states stay as they are.
    Timer1(form)->stop();
    Edit1(form)->clear();
    QTest::qWait(50);
    QVERIFY(SpeedButton1(form)->isEnabled());
    QVERIFY(!Timer1(form)->isActive());
    Timer1(form)->start();
    QTRY_VERIFY(!SpeedButton1(form)->isEnabled());
  }

  void runningGuardRestsOverAnUnchangedTextAndWakesOnAnEdit() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QVERIFY(fixture.ShowActive());
    TypeText(Edit1(form), QStringLiteral("абв"));
    QTRY_COMPARE(Timer5(form)->interval(), TickPacer::kIdleMs);
    QCOMPARE(Edit1(form)->text(), QStringLiteral("абв"));
    QVERIFY(Timer5(form)->isActive());
    TypeText(Edit1(form), QStringLiteral("_"));
    QCOMPARE(Timer5(form)->interval(), TickPacer::kFastMs);
    QTRY_COMPARE(Edit1(form)->text(), QString());
    QVERIFY(!RichEdit1(form)->isEnabled());
  }

  // The guard's position after each tick, for a text without reserved characters.
  void guardSweepsOneCharacterPerTick_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("positions");
    QTest::newRow("five characters cycle") << "абвгд" << 0 << QList<int>{1, 2, 3, 4, 0, 1, 2};
    QTest::newRow("one character") << "я" << 0 << QList<int>{0, 0, 0};
    QTest::newRow("goes on from the last position") << "абвгд" << 2 << QList<int>{3, 4, 0, 1};
    QTest::newRow("position beyond a shorter text") << "аб" << 4 << QList<int>{1, 0, 1};
  }
  void guardSweepsOneCharacterPerTick() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QList<int>, positions);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    Edit1(form)->setText(text);
    form.SetTimer5Tag(start);
    QList<int> seen;
    for (qsizetype i = 0; i < positions.size(); ++i) {
      form.Timer5Timer();
      seen << form.Timer5Tag();
    }
    QCOMPARE(seen, positions);
    QCOMPARE(Edit1(form)->text(), text);
    QVERIFY(RichEdit1(form)->isEnabled());
  }

  void guardLeavesThePositionOnAnEmptyLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.SetTimer5Tag(3);
    form.Timer5Timer();
    form.Timer5Timer();
    QCOMPARE(form.Timer5Tag(), 3);
  }

  // Two letters and then a reserved character: cleared within three ticks of the keystroke.
  void guardRefusesAReservedCharacter_data() {
    QTest::addColumn<QString>("reserved");
    QTest::newRow("caret") << "^";
    QTest::newRow("underscore") << "_";
    QTest::newRow("semicolon") << ";";
  }
  void guardRefusesAReservedCharacter() {
    QFETCH(QString, reserved);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.AppendToView("Привет.", LineLook{});
    TypeText(Edit1(form), QStringLiteral("да"));
    form.Timer5Timer();  // checks "д"
    TypeText(Edit1(form), reserved);
    int ticks = 0;
    while (!Edit1(form)->text().isEmpty() && ticks < 10) {
      form.Timer5Timer();
      ++ticks;
    }
    QVERIFY(ticks <= 3);
    QCOMPARE(Edit1(form)->text(), QString());
    QVERIFY(!RichEdit1(form)->isEnabled());
    QCOMPARE(form.Timer5Tag(), 3);  // the position stays on the refused character
    // The view stays disabled for the rest of the run but still receives lines.
    TypeText(Edit1(form), QStringLiteral("ещё"));
    for (int i = 0; i < 4; ++i) form.Timer5Timer();
    form.AppendToView("Ещё.", LineLook{});
    QVERIFY(!RichEdit1(form)->isEnabled());
    QCOMPARE(form.ViewLineCount(), 2);
  }

  void guardFindsAReservedCharacterWhereverItStands() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    Edit1(form)->setText(QStringLiteral("аб;вгд"));
    form.SetTimer5Tag(4);  // the sweep has just passed it
    int ticks = 0;
    while (!Edit1(form)->text().isEmpty() && ticks < 20) {
      form.Timer5Timer();
      ++ticks;
    }
    QCOMPARE(ticks, 5);  // positions 5, 6, 1, 2, 3
    QCOMPARE(form.Timer5Tag(), 3);
  }

  void sendingAReservedCharacterIsRefusedAsTheGuardDoes() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QStringLiteral("при^вет"));
    form.SpeedButton1Click();
    QCOMPARE(Edit1(form)->text(), QString());
    QVERIFY(!RichEdit1(form)->isEnabled());
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(form.session().transcript().lines().Count(), 0);
    form.FinishSaves();
    QCOMPARE(fixture.ReadBase("Words.Dat").size(), 1);
  }

  void guardPositionSurvivesEveryClearing() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QStringLiteral("привет"));
    form.Timer5Timer();
    form.Timer5Timer();
    QCOMPARE(form.Timer5Tag(), 2);
    form.SpeedButton1Click();  // a turn clears the line
    QCOMPARE(Edit1(form)->text(), QString());
    QCOMPARE(form.Timer5Tag(), 2);
    form.N2Click();  // so does a new dialogue
    QCOMPARE(form.Timer5Tag(), 2);
    TypeText(Edit1(form), QStringLiteral("абв"));
    form.Timer5Timer();
    QCOMPARE(form.Timer5Tag(), 0);  // checked the third, the last: the next starts again
  }

  void pacerBacksOffWhenIdleAndWakesAtOnce() {
    QTimer timer;
    timer.setInterval(TickPacer::kFastMs);
    timer.start();
    TickPacer pacer;
    for (int i = 0; i < TickPacer::kIdleTicksBeforeBackOff - 1; ++i) pacer.TickDone(timer, false);
    QCOMPARE(timer.interval(), TickPacer::kFastMs);
    pacer.TickDone(timer, false);
    QCOMPARE(timer.interval(), TickPacer::kIdleMs);
    pacer.Wake(timer);
    QCOMPARE(timer.interval(), TickPacer::kFastMs);
    QVERIFY(timer.isActive());
    // A tick that works keeps the short period and starts the idle count afresh.
    for (int i = 0; i < TickPacer::kIdleTicksBeforeBackOff - 1; ++i) pacer.TickDone(timer, false);
    pacer.TickDone(timer, true);
    pacer.TickDone(timer, false);
    QCOMPARE(timer.interval(), TickPacer::kFastMs);
  }

  void pacerNeverStartsAStoppedTimer() {
    QTimer timer;
    timer.setInterval(TickPacer::kIdleMs);
    TickPacer pacer;
    pacer.Wake(timer);
    QVERIFY(!timer.isActive());
    QCOMPARE(timer.interval(), TickPacer::kFastMs);
    for (int i = 0; i < 2 * TickPacer::kIdleTicksBeforeBackOff; ++i) pacer.TickDone(timer, false);
    QVERIFY(!timer.isActive());
  }
};

QTEST_MAIN(PollerTest)
#include "poller_test.moc"
