// The state poller (Timer1) and the input guard (Timer5), ticked by hand on the real window, and
// the pacing that lets their timers rest while ticks have nothing to do.
#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/TickPacer.h"
#include "ui/support/WindowFixture.h"

using besedka::LineLook;
using besedka::TForm1;
using besedka::TickPacer;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

class PollerTest : public QObject {
  Q_OBJECT

 private slots:
  void sendLayoutAndInsertFollowTheInputLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    // The loading step enabled the send button; an empty line disables it on the next tick.
    QVERIFY(form.SpeedButton1->isEnabled());
    form.Timer1Timer();
    QVERIFY(!form.SpeedButton1->isEnabled());
    QVERIFY(!form.SpeedButton3->isEnabled());
    QVERIFY(!form.N3->isEnabled());

    TypeText(form.Edit1, QStringLiteral("я"));
    QVERIFY(!form.SpeedButton1->isEnabled());  // not before the tick
    form.Timer1Timer();
    QVERIFY(form.SpeedButton1->isEnabled());
    QVERIFY(form.SpeedButton3->isEnabled());
    QVERIFY(form.N3->isEnabled());

    form.Edit1->clear();
    form.Timer1Timer();
    QVERIFY(!form.SpeedButton1->isEnabled());
    QVERIFY(!form.SpeedButton3->isEnabled());
    QVERIFY(!form.N3->isEnabled());
    QVERIFY(form.N36->isEnabled());  // Ctrl+S is never touched
  }

  void undoAndCtrlZFollowTheView() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.Timer1Timer();
    QVERIFY(!form.SpeedButton2->isEnabled());
    QVERIFY(!form.N15->isEnabled());
    // An empty line is a line too.
    form.AppendToView("", LineLook{});
    form.Timer1Timer();
    QVERIFY(form.SpeedButton2->isEnabled());
    QVERIFY(form.N15->isEnabled());
    form.SpeedButton2Click();
    form.Timer1Timer();
    QVERIFY(!form.SpeedButton2->isEnabled());
    QVERIFY(!form.N15->isEnabled());
  }

  void exchangeTimerFollowsTheSelfTalkCheckMark() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.Cpu31->setChecked(true);
    QVERIFY(!form.Timer6->isActive());
    form.Timer1Timer();
    QVERIFY(form.Timer6->isActive());
    // Further ticks leave the running countdown alone.
    const int before = form.Timer6->remainingTime();
    QTest::qWait(60);
    form.Timer1Timer();
    QVERIFY(form.Timer6->remainingTime() <= before - 50);
    form.CpuUser1->setChecked(true);
    form.Timer1Timer();
    QVERIFY(!form.Timer6->isActive());
  }

  void focusReturnsToTheInputLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.RichEdit1->setFocus();
    QVERIFY(form.RichEdit1->hasFocus());
    form.Timer1Timer();
    QVERIFY(form.Edit1->hasFocus());
  }

  void menuBarKeepsTheFocusWhileTheMenuIsWalkedByKeyboard() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.MainMenu1->setFocus();
    form.Timer1Timer();
    QVERIFY(form.MainMenu1->hasFocus());
  }

  void runningPollerReactsAndAStoppedOneFreezes() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QVERIFY(fixture.ShowActive());
    QTRY_VERIFY(!form.Timer3->isActive());
    QTRY_VERIFY(!form.SpeedButton1->isEnabled());
    // Long idle: the poller has backed off; a keystroke still reaches it.
    QTRY_COMPARE(form.Timer1->interval(), TickPacer::kIdleMs);
    TypeText(form.Edit1, QStringLiteral("д"));
    QTRY_VERIFY(form.SpeedButton1->isEnabled());
    // While the poller is stopped (an auxiliary window is open) the states stay as they are.
    form.Timer1->stop();
    form.Edit1->clear();
    QTest::qWait(50);
    QVERIFY(form.SpeedButton1->isEnabled());
    QVERIFY(!form.Timer1->isActive());
    form.Timer1->start();
    QTRY_VERIFY(!form.SpeedButton1->isEnabled());
  }

  void runningGuardRestsOverAnUnchangedTextAndWakesOnAnEdit() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QVERIFY(fixture.ShowActive());
    TypeText(form.Edit1, QStringLiteral("абв"));
    QTRY_COMPARE(form.Timer5->interval(), TickPacer::kIdleMs);
    QCOMPARE(form.Edit1->text(), QStringLiteral("абв"));
    QVERIFY(form.Timer5->isActive());
    TypeText(form.Edit1, QStringLiteral("_"));
    QCOMPARE(form.Timer5->interval(), TickPacer::kFastMs);
    QTRY_COMPARE(form.Edit1->text(), QString());
    QVERIFY(!form.RichEdit1->isEnabled());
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
    form.Edit1->setText(text);
    form.Timer5Tag = start;
    QList<int> seen;
    for (qsizetype i = 0; i < positions.size(); ++i) {
      form.Timer5Timer();
      seen << form.Timer5Tag;
    }
    QCOMPARE(seen, positions);
    QCOMPARE(form.Edit1->text(), text);
    QVERIFY(form.RichEdit1->isEnabled());
  }

  void guardLeavesThePositionOnAnEmptyLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.Timer5Tag = 3;
    form.Timer5Timer();
    form.Timer5Timer();
    QCOMPARE(form.Timer5Tag, 3);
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
    TypeText(form.Edit1, QStringLiteral("да"));
    form.Timer5Timer();  // checks "д"
    TypeText(form.Edit1, reserved);
    int ticks = 0;
    while (!form.Edit1->text().isEmpty() && ticks < 10) {
      form.Timer5Timer();
      ++ticks;
    }
    QVERIFY(ticks <= 3);
    QCOMPARE(form.Edit1->text(), QString());
    QVERIFY(!form.RichEdit1->isEnabled());
    QCOMPARE(form.Timer5Tag, 3);  // the position stays on the refused character
    // The view stays disabled for the rest of the run but still receives lines.
    TypeText(form.Edit1, QStringLiteral("ещё"));
    for (int i = 0; i < 4; ++i) form.Timer5Timer();
    form.AppendToView("Ещё.", LineLook{});
    QVERIFY(!form.RichEdit1->isEnabled());
    QCOMPARE(form.ViewLineCount(), 2);
  }

  void guardFindsAReservedCharacterWhereverItStands() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.Edit1->setText(QStringLiteral("аб;вгд"));
    form.Timer5Tag = 4;  // the sweep has just passed it
    int ticks = 0;
    while (!form.Edit1->text().isEmpty() && ticks < 20) {
      form.Timer5Timer();
      ++ticks;
    }
    QCOMPARE(ticks, 5);  // positions 5, 6, 1, 2, 3
    QCOMPARE(form.Timer5Tag, 3);
  }

  void sendingAReservedCharacterIsRefusedAsTheGuardDoes() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(form.Edit1, QStringLiteral("при^вет"));
    form.SpeedButton1Click();
    QCOMPARE(form.Edit1->text(), QString());
    QVERIFY(!form.RichEdit1->isEnabled());
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(form.transcript().lines().Count(), 0);
    form.FinishSaves();
    QCOMPARE(fixture.ReadBase("Words.Dat").size(), 1);
  }

  void guardPositionSurvivesEveryClearing() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(form.Edit1, QStringLiteral("привет"));
    form.Timer5Timer();
    form.Timer5Timer();
    QCOMPARE(form.Timer5Tag, 2);
    form.SpeedButton1Click();  // a turn clears the line
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(form.Timer5Tag, 2);
    form.N2Click();  // so does a new dialogue
    QCOMPARE(form.Timer5Tag, 2);
    TypeText(form.Edit1, QStringLiteral("абв"));
    form.Timer5Timer();
    QCOMPARE(form.Timer5Tag, 0);  // checked the third, the last: the next starts again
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
