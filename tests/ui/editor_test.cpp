// The Editor window on its own, with a recording owner: its layout, opening and closing, the
// focus timer, the rules of the interval field and the edits that clear the restore mark.
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/ScriptedRandom.h"
#include "text/Cp1251.h"
#include "ui/IntervalSpinBox.h"
#include "ui/Unit2.h"
#include "ui/support/WindowFixture.h"

using besedka::EditorOwner;
using besedka::TForm2;
using besedka::testing::ScriptedRandom;
using besedka::testing::TypeText;

namespace {

// Records every call with the Editor's state at that moment, and disables and enables a stand-in
// main window as the real one would.
class RecordingOwner : public EditorOwner {
 public:
  void StopPoller() override { Record("StopPoller"); }
  void StartPoller() override { Record("StartPoller"); }
  // Disabling a widget in Qt disables its children too, and the Editor is a child of main_window,
  // so this call reaches the Editor as well. A child that is itself a window can still be enabled
  // on its own afterwards.
  void DisableMainWindow() override {
    Record("DisableMainWindow");
    main_window.setEnabled(false);
  }
  void EnableMainWindow() override {
    Record("EnableMainWindow");
    main_window.setEnabled(true);
  }
  void ClearRestoreMark() override { Record("ClearRestoreMark"); }

  QWidget main_window;
  // Null until the fixture's constructor body has run. A call made while TForm2 is being built
  // would be recorded by its bare name, with no state after it.
  TForm2* editor = nullptr;
  QStringList calls;

 private:
  // Reads the Editor's state at the time of the call, so a row shows what had already happened by
  // then. Opening gives "StopPoller hidden timer=off", because the window is not yet shown and
  // Timer1 not yet started.
  void Record(const char* call) {
    QString row = call;
    if (editor) {
      row += editor->isVisible() ? " shown" : " hidden";
      row += editor->Timer1->isActive() ? " timer=on" : " timer=off";
    }
    calls << row;
  }
};

// An Editor window owned by the stand-in main window, as the program makes it.
struct EditorFixture {
  // Members are built in the order of their declaration, so owner and random exist before the
  // Editor takes them. The owner learns of the Editor last, in the body.
  EditorFixture() : editor(owner, random, &owner.main_window) { owner.editor = &editor; }

  // Opens the window and makes it the active one, so that focus changes reach the fields.
  bool OpenActive() {
    // The result is false if the window does not become active within QTest's time limit, so
    // callers check it with QVERIFY. In an inactive window setFocus() sets the window's own focus
    // widget, but the field gets no focus events.
    editor.Open();
    QApplication::setActiveWindow(&editor);
    return QTest::qWaitForWindowActive(&editor);
  }

  // Replaces the interval field's text by typing, as a user would.
  void TypeInterval(const QString& text) {
    // Clearing is a step of its own because typing "" sends no key, and the old text would stay.
    // The keys go straight to the field, so this also works on a window that was never opened.
    editor.SpinEdit1->selectAll();
    QTest::keyClick(editor.SpinEdit1, Qt::Key_Backspace);
    QTest::keyClicks(editor.SpinEdit1, text);
  }

  // The text as displayed, which can differ from Interval(): with "2,5" in the field the text
  // stays "2,5" while the number reads as 1.
  QString IntervalText() const { return editor.SpinEdit1->text(); }

  // Destruction runs backwards through these members, so the Editor goes first and takes itself
  // off main_window's list of children. With the owner destroyed earlier, main_window would try to
  // delete a child that was not allocated with new.
  RecordingOwner owner;
  ScriptedRandom random;
  TForm2 editor;
};

}  // namespace

// Each test builds its own EditorFixture, so no state passes between tests. A slot whose name ends
// in _data fills a table, and QtTest runs the slot of the same name once for each row.
class EditorTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIsASmallHiddenToolWindow() {
    EditorFixture fixture;
    TForm2& editor = fixture.editor;
    QCOMPARE(editor.objectName(), QStringLiteral("Form2"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Редактор"));
    QVERIFY(editor.isWindow());
    QVERIFY(editor.isHidden());
    const Qt::WindowFlags flags = editor.windowFlags();
    // The window types share bits, so testFlag(Qt::Tool) would not tell them apart exactly. The
    // mask strips the hints and leaves the bare type to compare.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(editor.minimumSize(), QSize(305, 105));
    QCOMPARE(editor.maximumSize(), QSize(305, 105));
    QCOMPARE(editor.Timer1->interval(), 2000);
    QVERIFY(!editor.Timer1->isActive());
    QVERIFY(fixture.owner.calls.isEmpty());
  }

  void controlsStandWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Positions are relative to the parent control, not to the window: Edit1 at 8/24 inside
    // GroupBox1 at 8/8 stands at 16/32 in the Editor.
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Bevel1") << "Bevel1"
                            << "Form2" << QRect(0, 1, 305, 104) << "";
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << "Form2" << QRect(8, 8, 185, 57) << "Путь файла:";
    QTest::newRow("Edit1") << "Edit1"
                           << "GroupBox1" << QRect(8, 24, 169, 21) << "D:\\Txt.Dat";
    QTest::newRow("GroupBox2") << "GroupBox2"
                               << "Form2" << QRect(200, 8, 97, 57) << "Интервал (сек.):";
    QTest::newRow("SpinEdit1") << "SpinEdit1"
                               << "GroupBox2" << QRect(8, 24, 81, 22) << "1000";
    QTest::newRow("Button1") << "Button1"
                             << "Form2" << QRect(72, 72, 75, 25) << "Хорошо";
    QTest::newRow("Button2") << "Button2"
                             << "Form2" << QRect(157, 72, 75, 25) << "Отмена";
  }

  void controlsStandWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    EditorFixture fixture;
    // The search goes by object name through all levels, so it would also find a control put in
    // the wrong box. The parent check below covers that.
    auto* control = fixture.editor.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    // At most one of the casts below succeeds. For a control that matches none of them the string
    // stays null, and a null QString compares equal to the empty caption of the Bevel1 row.
    QString shown;
    if (auto* box = qobject_cast<QGroupBox*>(control)) shown = box->title();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
    if (auto* spin = qobject_cast<QSpinBox*>(control)) shown = spin->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) shown = button->text();
    QCOMPARE(shown, caption);
  }

  void fieldsHoldTheDefaultsAndLimits() {
    EditorFixture fixture;
    TForm2& editor = fixture.editor;
    QCOMPARE(editor.Path(), std::string("D:\\Txt.Dat"));
    QCOMPARE(editor.Interval(), 1000);
    QCOMPARE(editor.SpinEdit1->minimum(), 1);
    QCOMPARE(editor.SpinEdit1->maximum(), 60000);
    // No length limit on the path.
    const QString long_path = QString(40000, u'a');
    // QLineEdit's own default limit is 32767 characters, so 40000 would come back cut short if the
    // Editor left that limit in place.
    editor.Edit1->setText(long_path);
    QCOMPARE(editor.Edit1->text(), long_path);
  }

  void openingStopsThePollerFirstAndEnablesTheEditorOverTheDisabledMainWindow() {
    EditorFixture fixture;
    fixture.editor.Open();
    // Both rows say hidden and timer=off: the poller is stopped and the main window disabled
    // before the Editor appears and before Timer1 starts.
    QCOMPARE(fixture.owner.calls,
             QStringList({"StopPoller hidden timer=off", "DisableMainWindow hidden timer=off"}));
    QVERIFY(fixture.editor.isVisible());
    QVERIFY(!fixture.owner.main_window.isEnabled());
    // The Editor was disabled along with its parent, so opening has to enable it again explicitly.
    // Without that step the user would face two windows that take no input.
    QVERIFY(fixture.editor.isEnabled());
    QVERIFY(fixture.editor.Edit1->isEnabled());
    QVERIFY(fixture.editor.Timer1->isActive());
  }

  void closingRestartsThePollerAndEnablesTheMainWindow_data() {
    QTest::addColumn<QString>("how");
    // In all three rows EnableMainWindow comes last and while the Editor is still shown, so the
    // main window can take input again before the Editor hides.
    QTest::addColumn<QStringList>("calls");
    // "Хорошо" restarts the poller before it stops the focus timer, "Отмена" after.
    QTest::newRow("Хорошо") << "Button1"
                            << QStringList({"StartPoller shown timer=on",
                                            "EnableMainWindow shown timer=off"});
    QTest::newRow("Отмена") << "Button2"
                            << QStringList({"StartPoller shown timer=off",
                                            "EnableMainWindow shown timer=off"});
    QTest::newRow("close control")
        << "close"
        << QStringList({"StartPoller shown timer=off", "EnableMainWindow shown timer=off"});
  }

  void closingRestartsThePollerAndEnablesTheMainWindow() {
    QFETCH(QString, how);
    QFETCH(QStringList, calls);
    EditorFixture fixture;
    fixture.editor.Open();
    // Drops the two calls made by Open(), so that the rows compare the closing alone.
    fixture.owner.calls.clear();
    if (how == "Button1") fixture.editor.Button1->click();
    if (how == "Button2") fixture.editor.Button2->click();
    if (how == "close") QVERIFY(fixture.editor.close());
    QCOMPARE(fixture.owner.calls, calls);
    QVERIFY(fixture.editor.isHidden());
    QVERIFY(!fixture.editor.Timer1->isActive());
    QVERIFY(fixture.owner.main_window.isEnabled());
  }

  void closingAHiddenEditorTouchesNothing() {
    EditorFixture fixture;
    // Qt delivers a close event to a hidden window too. A handler that called the owner without
    // regard to visibility would start a poller that had not been stopped, and would show up here.
    QVERIFY(fixture.editor.close());
    QVERIFY(fixture.owner.calls.isEmpty());
  }

  void focusTimerMovesTheFocusByTheDraw() {
    EditorFixture fixture;
    QVERIFY(fixture.OpenActive());
    TForm2& editor = fixture.editor;
    // Draws 0..5 give 1..6: odd to the path field, even to the interval field.
    fixture.random.Queue({0, 1, 2, 3, 4, 5, 1, 1});
    // The last two draws are both 1, which gives 2 twice: a draw for the field that already has
    // the focus leaves it there and does not switch to the other one.
    const QList<QWidget*> expected = {editor.Edit1,     editor.SpinEdit1, editor.Edit1,
                                      editor.SpinEdit1, editor.Edit1,     editor.SpinEdit1,
                                      editor.SpinEdit1, editor.SpinEdit1};
    for (int tick = 0; tick < expected.size(); ++tick) {
      // The slot is called directly and the test runs no event loop here, so the real timer cannot
      // take a draw from the queue in between.
      editor.Timer1Timer();
      QCOMPARE(editor.focusWidget(), expected[tick]);
      // The application's focus widget is set only for an active window, which is why this test
      // opens with OpenActive() and not with Open().
      QCOMPARE(QApplication::focusWidget(), expected[tick]);
    }
    // One reseed and one draw with bound 6 for each of the eight ticks, including those that leave
    // the focus where it was.
    QCOMPARE(fixture.random.reseeds, 8);
    QCOMPARE(fixture.random.requests, std::vector<int>(8, 6));
  }

  void focusTimerTicksOnItsOwnWhileTheEditorIsOpen() {
    EditorFixture fixture;
    fixture.random.Queue({0});
    fixture.editor.Open();
    // The timer's interval is 2000 ms, so the first tick is due after about two seconds. The limit
    // of 10000 ms leaves room for a slow machine, and the wait ends as soon as the draw is seen.
    QVERIFY(QTest::qWaitFor([&] { return fixture.random.reseeds >= 1; }, 10000));
    QCOMPARE(fixture.editor.focusWidget(), fixture.editor.Edit1);
  }

  // While typing, text that parses as an int is returned unchecked, so 70000 and -5 read as they
  // stand. Text that does not parse reads as 1. The limits 1 and 60000 are applied when the focus
  // leaves.
  void intervalReadsAsTypedAndComesIntoRangeWhenTheFieldLosesTheFocus_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // what the field holds while it has the focus
    QTest::addColumn<int>("while_typed");
    QTest::addColumn<int>("after_focus_loss");
    QTest::newRow("in range") << "250"
                              << "250" << 250 << 250;
    QTest::newRow("lowest") << "1"
                            << "1" << 1 << 1;
    QTest::newRow("highest") << "60000"
                             << "60000" << 60000 << 60000;
    QTest::newRow("above") << "70000"
                           << "70000" << 70000 << 60000;
    QTest::newRow("zero") << "0"
                          << "0" << 0 << 1;
    QTest::newRow("negative") << "-5"
                              << "-5" << -5 << 1;
    QTest::newRow("plus sign") << "+42"
                               << "+42" << 42 << 42;
    QTest::newRow("empty") << ""
                           << "" << 1 << 1;
    QTest::newRow("a sign alone") << "-"
                                  << "-" << 1 << 1;
    QTest::newRow("decimal") << "2,5"
                             << "2,5" << 1 << 1;
    // The number does not fit an int, so it counts as unreadable and becomes 1. It is not brought
    // down to 60000, as 70000 is.
    QTest::newRow("too large to hold") << "99999999999"
                                       << "99999999999" << 1 << 1;
    QTest::newRow("letters refused") << "1a2b"
                                     << "12" << 12 << 12;
  }

  void intervalReadsAsTypedAndComesIntoRangeWhenTheFieldLosesTheFocus() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, while_typed);
    QFETCH(int, after_focus_loss);
    EditorFixture fixture;
    QVERIFY(fixture.OpenActive());
    TForm2& editor = fixture.editor;
    // The field has to hold the focus before it can lose it. Typing alone does not give it the
    // focus, because the test keys are sent directly to the widget.
    editor.SpinEdit1->setFocus();
    fixture.TypeInterval(typed);
    QCOMPARE(fixture.IntervalText(), shown);
    QCOMPARE(editor.Interval(), while_typed);
    // Enter does not correct it; leaving the field does.
    QTest::keyClick(editor.SpinEdit1, Qt::Key_Return);
    // A plain QSpinBox interprets and corrects its text on Enter, so the unchanged text here is
    // behaviour that the Editor's field adds.
    QCOMPARE(fixture.IntervalText(), shown);
    editor.Edit1->setFocus();
    QCOMPARE(editor.Interval(), after_focus_loss);
    // The text is rewritten along with the number: "+42" turns into "42", and an empty field shows
    // "1".
    QCOMPARE(fixture.IntervalText(), QString::number(after_focus_loss));
  }

  void focusTimerLeavingTheIntervalFieldBringsItIntoRange() {
    EditorFixture fixture;
    QVERIFY(fixture.OpenActive());
    fixture.editor.SpinEdit1->setFocus();
    fixture.TypeInterval("123456");
    fixture.random.Queue({0});  // 1: the path field
    // The move made by the timer has to count as a focus loss like the user's own, so 123456 comes
    // down to the maximum.
    fixture.editor.Timer1Timer();
    QCOMPARE(fixture.editor.Interval(), 60000);
  }

  // The step is added to the number as typed, and the limits are applied to the sum: 70000 - 1 is
  // 69999, which becomes 60000, and -10 + 1 is -9, which becomes 1. "2,5" reads as 1, so one step
  // up gives 2.
  void stepsStartFromTheTypedValueAndStayInRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("expected");
    QTest::newRow("up") << "1000" << 1 << 1001;
    QTest::newRow("down") << "1000" << -1 << 999;
    QTest::newRow("up at the top") << "60000" << 1 << 60000;
    QTest::newRow("down at the bottom") << "1" << -1 << 1;
    QTest::newRow("down from above the range") << "70000" << -1 << 60000;
    QTest::newRow("up from below the range") << "-10" << 1 << 1;
    QTest::newRow("up from text") << "2,5" << 1 << 2;
  }

  void stepsStartFromTheTypedValueAndStayInRange() {
    QFETCH(QString, typed);
    QFETCH(int, steps);
    QFETCH(int, expected);
    EditorFixture fixture;
    // The window stays closed, so no focus loss can correct the typed text before the step is
    // taken.
    fixture.TypeInterval(typed);
    fixture.editor.SpinEdit1->stepBy(steps);
    QCOMPARE(fixture.editor.Interval(), expected);
    QCOMPARE(fixture.IntervalText(), QString::number(expected));
  }

  void cancelKeepsTheChangedValues() {
    EditorFixture fixture;
    QVERIFY(fixture.OpenActive());
    TForm2& editor = fixture.editor;
    editor.SpinEdit1->setFocus();
    fixture.TypeInterval("250");
    editor.Edit1->setFocus();
    editor.Edit1->selectAll();
    QTest::keyClicks(editor.Edit1, "out.txt");
    editor.Button2->click();
    QCOMPARE(editor.Interval(), 250);
    QCOMPARE(editor.Path(), std::string("out.txt"));
    // Opening again must not reload the fields either: the values changed before the cancel are
    // still there.
    editor.Open();
    QCOMPARE(fixture.IntervalText(), QStringLiteral("250"));
    QCOMPARE(editor.Edit1->text(), QStringLiteral("out.txt"));
  }

  void closingWithATypedIntervalKeepsIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("expected");
    QTest::newRow("Отмена") << "Button2"
                            << "250" << 250;
    QTest::newRow("Хорошо") << "Button1"
                            << "250" << 250;
    QTest::newRow("close control") << "close"
                                   << "250" << 250;
    // Hidden with the focus still in it, the field is left as on a focus loss.
    QTest::newRow("close control, above the range") << "close"
                                                    << "70000" << 60000;
    // An empty field reads as 1 with or without a correction, so the 70000 row above is the one
    // that proves the field was corrected.
    QTest::newRow("close control, empty") << "close"
                                          << "" << 1;
  }

  void closingWithATypedIntervalKeepsIt() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(int, expected);
    EditorFixture fixture;
    QVERIFY(fixture.OpenActive());
    fixture.editor.SpinEdit1->setFocus();
    fixture.TypeInterval(typed);
    // click() does not move the focus, so the field still has it when the window hides.
    if (how == "Button1") fixture.editor.Button1->click();
    if (how == "Button2") fixture.editor.Button2->click();
    if (how == "close") QVERIFY(fixture.editor.close());
    QCOMPARE(fixture.editor.Interval(), expected);
  }

  void editsClearTheRestoreMark_data() {
    QTest::addColumn<QString>("edit");
    QTest::newRow("typing in the path") << "path";
    QTest::newRow("typing in the interval") << "interval";
    QTest::newRow("the interval's up key") << "up";
    QTest::newRow("the interval's down key") << "down";
  }

  void editsClearTheRestoreMark() {
    QFETCH(QString, edit);
    EditorFixture fixture;
    TForm2& editor = fixture.editor;
    if (edit == "path") QTest::keyClick(editor.Edit1, Qt::Key_X);
    if (edit == "interval") QTest::keyClick(editor.SpinEdit1, Qt::Key_5);
    if (edit == "up") QTest::keyClick(editor.SpinEdit1, Qt::Key_Up);
    if (edit == "down") QTest::keyClick(editor.SpinEdit1, Qt::Key_Down);
    // Without this check the loop below would pass on an empty list. The number of calls is left
    // open, since one key may report more than one change.
    QVERIFY(!fixture.owner.calls.isEmpty());
    for (const QString& call : fixture.owner.calls)
      QCOMPARE(call, QStringLiteral("ClearRestoreMark hidden timer=off"));
  }

  void restoringTheDefaultsKeepsTheRestoreMark() {
    EditorFixture fixture;
    TForm2& editor = fixture.editor;
    editor.Edit1->setText("E:\\Other.Dat");
    fixture.TypeInterval("42");
    // Drops whatever the two changes above recorded, so that the final check sees
    // RestoreDefaults() alone.
    fixture.owner.calls.clear();
    editor.RestoreDefaults();
    QCOMPARE(editor.Path(), std::string("D:\\Txt.Dat"));
    QCOMPARE(editor.Interval(), 1000);
    QCOMPARE(fixture.IntervalText(), QStringLiteral("1000"));
    QVERIFY(fixture.owner.calls.isEmpty());
    // A later edit clears it again.
    QTest::keyClick(editor.Edit1, Qt::Key_X);
    // Exactly one call for one key: the silence during RestoreDefaults() has ended and did not
    // leave the path field cut off from the owner.
    QCOMPARE(fixture.owner.calls, QStringList({"ClearRestoreMark hidden timer=off"}));
  }

  void pathIsCodePage1251() {
    EditorFixture fixture;
    TForm2& editor = fixture.editor;
    editor.Edit1->clear();
    // QTest::keyClicks passes characters as Latin-1, which has no Cyrillic letters, so this text
    // goes through TypeText.
    TypeText(editor.Edit1, QStringLiteral("Обмен/Ёж.txt"));
    // One byte for each character: the 12 characters make 12 bytes, where UTF-8 would need 19.
    QCOMPARE(editor.Path(), besedka::Utf8ToCp1251("Обмен/Ёж.txt"));
    // A character the code page has no byte for is kept as "?".
    editor.Edit1->clear();
    TypeText(editor.Edit1, QStringLiteral("a€b✓"));
    // The replacement happens in the field itself, so the user sees the same path that Path()
    // returns.
    QCOMPARE(editor.Edit1->text(), QStringLiteral("a€b?"));
    // The euro sign is byte 0x88 in code page 1251. The literal is split because "\x88b" would be
    // read as one longer hex escape, b being a hex digit.
    QCOMPARE(editor.Path(), std::string("a\x88"
                                        "b?"));
  }
};

QTEST_MAIN(EditorTest)
#include "editor_test.moc"
