// The layout button "E/R" and Ctrl+S in the main window: the cue first, one conversion per press,
// one write-back, and an empty input line that only hears the cue.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::Cue;
using besedka::TForm1;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::RichEdit1;
using besedka::testing::SpeedButton3;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

namespace {

// Types the text, lets the poller enable the buttons and forgets the keystroke cues.
void TypeSettled(WindowFixture& fixture, const QString& text) {
  TypeText(Edit1(fixture.window()), text);
  fixture.window().Timer1Timer();
  // Cleared last, after typing and polling, so that `played` later holds only the cues the action
  // under test causes.
  fixture.cues().played.clear();
}

// QVERIFY returns from this helper only: if the button is off, the test is marked failed and no
// click is sent, but the calling test runs on.
void PressButton(TForm1& form) {
  QVERIFY(SpeedButton3(form)->isEnabled());
  QTest::mouseClick(SpeedButton3(form), Qt::LeftButton);
}

}  // namespace

// Each test builds its own window and reads two results side by side: the text of the input line
// and the ordered list of cues. kLayout stands for the press itself, kKeyboard for a change of the
// line, so the cue list also shows how often the line was written.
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
    // The case comes from the table, not from Shift alone: { and the double quote give capitals Х
    // and Э, while < and >, also typed with Shift, give small б and ю.
    QTest::newRow("capitals and signs") << "{JHJIJ <> `~\""
                                        << "ХОРОШО бю ёЁЭ";
    // Sign by sign: $ to ;, ^ to :, @ to the double quote, | to /, # to №, & to ? and / to a full
    // stop.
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
    QCOMPARE(Edit1(form)->text(), shown);
    // The cue first, then the one change of the input line.
    QCOMPARE(fixture.cues().played, (std::vector<Cue>{Cue::kLayout, Cue::kKeyboard}));
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  void unchangedTextIsNotWrittenBack_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("Cyrillic") << "Привет, ёж!";
    // The comma, the full stop, the question mark and the apostrophe stay as they are, although
    // the double quote on the apostrophe's key is converted.
    QTest::newRow("keys outside the table") << "1 2, 3. '?' !%()*+-=_\\";
  }

  void unchangedTextIsNotWrittenBack() {
    QFETCH(QString, typed);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, typed);
    // Position 3 lies inside both texts. QLineEdit::setText moves the cursor to the end, so
    // writing back even an equal text would show here.
    Edit1(form)->setCursorPosition(3);
    PressButton(form);
    QCOMPARE(Edit1(form)->text(), typed);
    QCOMPARE(fixture.cues().played, std::vector<Cue>{Cue::kLayout});
    QCOMPARE(Edit1(form)->cursorPosition(), 3);
  }

  // Conversion keeps no memory of the first press: $ becomes ; and then ж, while | becomes / and
  // then a full stop.
  void secondPressConvertsWhatTheFirstProduced() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, QStringLiteral("$^@|"));
    PressButton(form);
    QCOMPARE(Edit1(form)->text(), QStringLiteral(";:\"/"));
    PressButton(form);
    QCOMPARE(Edit1(form)->text(), QStringLiteral("жЖЭ."));
    QCOMPARE(fixture.cues().played,
             (std::vector<Cue>{Cue::kLayout, Cue::kKeyboard, Cue::kLayout, Cue::kKeyboard}));
  }

  void guardClearsTheSemicolonTheButtonProduced() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeSettled(fixture, QStringLiteral("12$"));
    PressButton(form);
    QCOMPARE(Edit1(form)->text(), QStringLiteral("12;"));
    // The ticks are called by hand, so the test needn't wait for the real timer. The guard treats
    // the converted semicolon like a typed one: it empties the line and disables the view.
    for (int tick = 0; tick < 3; ++tick) form.Timer5Timer();
    QCOMPARE(Edit1(form)->text(), QString());
    QVERIFY(!RichEdit1(form)->isEnabled());
  }

  void ctrlSConvertsWhicheverControlHasTheFocus() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    TypeSettled(fixture, QStringLiteral("ghbdtn"));
    // The key is sent to the view, yet the input line must change.
    RichEdit1(form)->setFocus();
    QTest::keyClick(RichEdit1(form), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Edit1(form)->text(), QStringLiteral("привет"));
    QCOMPARE(fixture.cues().played, (std::vector<Cue>{Cue::kLayout, Cue::kKeyboard}));
  }

  void ctrlSOnAnEmptyLinePlaysOnlyTheCue() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.Timer1Timer();
    // The button is off with an empty line; the shortcut still works.
    QVERIFY(!SpeedButton3(form)->isEnabled());
    fixture.cues().played.clear();
    QTest::keyClick(Edit1(form), Qt::Key_S, Qt::ControlModifier);
    // Pressed twice to show that the cue repeats on each press and that no kKeyboard follows,
    // since the line is never written.
    QTest::keyClick(Edit1(form), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Edit1(form)->text(), QString());
    QCOMPARE(fixture.cues().played, (std::vector<Cue>{Cue::kLayout, Cue::kLayout}));
    QVERIFY(ErrorBoxTexts().isEmpty());
  }
};

QTEST_MAIN(LayoutButtonTest)
#include "layout_button_test.moc"
