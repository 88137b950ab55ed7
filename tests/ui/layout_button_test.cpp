// The layout button "E/R" and Ctrl+S in the main window: the cue first, one conversion per press,
// one write-back, and an empty input line that only hears the cue.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "ui/support/WindowFixture.h"

using besedka::Cue;
using besedka::TForm1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

namespace {

// Types the text, lets the poller enable the buttons and forgets the keystroke cues.
void TypeSettled(WindowFixture& fixture, const QString& text) {
  TypeText(fixture.window().Edit1, text);
  fixture.window().Timer1Timer();
  fixture.cues().played.clear();
}

void PressButton(TForm1& form) {
  QVERIFY(form.SpeedButton3->isEnabled());
  QTest::mouseClick(form.SpeedButton3, Qt::LeftButton);
}

}  // namespace

class LayoutButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void buttonConvertsThePhrase_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ghbdtn") << "ghbdtn"
                            << "привет";
    QTest::newRow("Ghbdtn") << "Ghbdtn"
                            << "Привет";
    QTest::newRow("sentence") << "rfr ltkf? e vtyz dc` [jhjij!"
                              << "как дела? у меня всё хорошо!";
    QTest::newRow("capitals and signs") << "{JHJIJ <> `~\""
                                        << "ХОРОШО бю ёЁЭ";
    QTest::newRow("first press of signs") << "$^@|#&/"
                                          << ";:\"/№?.";
    QTest::newRow("Cyrillic mixed in") << "ghb привет"
                                       << "при привет";
  }

  void buttonConvertsThePhrase() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, typed);
    PressButton(form);
    QCOMPARE(form.Edit1->text(), shown);
    // The cue first, then the one change of the input line.
    QCOMPARE(fixture.cues().played, (std::vector<Cue>{Cue::kLayout, Cue::kKeyboard}));
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  void unchangedTextIsNotWrittenBack_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("Cyrillic") << "Привет, ёж!";
    QTest::newRow("keys outside the table") << "1 2, 3. '?' !%()*+-=_\\";
  }

  void unchangedTextIsNotWrittenBack() {
    QFETCH(QString, typed);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, typed);
    form.Edit1->setCursorPosition(3);
    PressButton(form);
    QCOMPARE(form.Edit1->text(), typed);
    QCOMPARE(fixture.cues().played, std::vector<Cue>{Cue::kLayout});
    QCOMPARE(form.Edit1->cursorPosition(), 3);
  }

  void secondPressConvertsWhatTheFirstProduced() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, QStringLiteral("$^@|"));
    PressButton(form);
    QCOMPARE(form.Edit1->text(), QStringLiteral(";:\"/"));
    PressButton(form);
    QCOMPARE(form.Edit1->text(), QStringLiteral("жЖЭ."));
    QCOMPARE(fixture.cues().played,
             (std::vector<Cue>{Cue::kLayout, Cue::kKeyboard, Cue::kLayout, Cue::kKeyboard}));
  }

  void guardClearsTheSemicolonTheButtonProduced() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, QStringLiteral("12$"));
    PressButton(form);
    QCOMPARE(form.Edit1->text(), QStringLiteral("12;"));
    for (int tick = 0; tick < 3; ++tick) form.Timer5Timer();
    QCOMPARE(form.Edit1->text(), QString());
    QVERIFY(!form.RichEdit1->isEnabled());
  }

  void ctrlSConvertsWhicheverControlHasTheFocus() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    TypeSettled(fixture, QStringLiteral("ghbdtn"));
    form.RichEdit1->setFocus();
    QTest::keyClick(form.RichEdit1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.Edit1->text(), QStringLiteral("привет"));
    QCOMPARE(fixture.cues().played, (std::vector<Cue>{Cue::kLayout, Cue::kKeyboard}));
  }

  void ctrlSOnAnEmptyLinePlaysOnlyTheCue() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.Timer1Timer();
    // The button is off with an empty line; the shortcut still works.
    QVERIFY(!form.SpeedButton3->isEnabled());
    fixture.cues().played.clear();
    QTest::keyClick(form.Edit1, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form.Edit1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(form.Edit1->text(), QString());
    QCOMPARE(fixture.cues().played, (std::vector<Cue>{Cue::kLayout, Cue::kLayout}));
    QVERIFY(ErrorBoxTexts().isEmpty());
  }
};

QTEST_MAIN(LayoutButtonTest)
#include "layout_button_test.moc"
