// The main window as it is built: caption, frame, controls with their places, looks, tooltips and
// cursors, the status bar, the menu tree with its shortcuts, and the timers.
#include <QAction>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::TForm1;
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
using besedka::testing::StatusBar1;
using besedka::testing::WindowFixture;

namespace {

// The grey expected of the window, the dialogue view and the input line. QColor compares exactly,
// so a shade one step off in a single channel fails the checks below.
const QColor kSilver(192, 192, 192);

// The menu tree, one row per item in order: indentation by depth, the item's name, its caption,
// then its shortcut and check mark where it has them.
void Flatten(const QList<QAction*>& items, int depth, QStringList& rows) {
  // An item's row goes in before the rows of its submenu, and the recursion appends to the same
  // list, so the result reads from top to bottom. N7 at depth 1 gives two spaces and its name;
  // User1 beneath it, at depth 2, gets four.
  for (const QAction* item : items) {
    QString row = QString(depth * 2, u' ') + item->objectName() + " " +
                  (item->isSeparator() ? QStringLiteral("-") : item->text());
    // toString() without arguments gives the portable form, "Ins" or "Ctrl+Z", so the expected
    // rows do not depend on the platform or its language.
    if (!item->shortcut().isEmpty()) row += " [" + item->shortcut().toString() + "]";
    // An item that is checkable but off looks the same here as a plain item: Cpu31 has no mark
    // while CpuUser1 of the same group has one.
    if (item->isChecked()) row += " (checked)";
    rows << row;
    if (item->menu()) Flatten(item->menu()->actions(), depth + 1, rows);
  }
}

}  // namespace

// Test functions build a window of their own, so one that triggers items or edits the menu leaves
// nothing behind for the next. Functions ending in _data fill the table for the function named
// without that ending, which QtTest then runs once per row. Most look at the window as Create()
// returns it; the keyboard tests need CreateSettled() and ShowActive(), because shortcuts and
// focus work only in an active window.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void captionFrameAndClientArea() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Разработчик: Лорван.     [v1.9.5.2.5]"));
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The sizes below are read after show(), since Qt settles the places of the menu bar, the
    // central widget and the status bar when the window is shown.
    form.show();
    // Not resizable, and the client area below the menu is 587 x 361.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.width(), 587);
    // The menu bar's height depends on font and style, so it is subtracted and not written out.
    // The two parts checked next add up to the rest: 342 for the central widget and 19 for the
    // status bar make 361.
    QCOMPARE(form.height() - MainMenu1(form)->height(), 361);
    QCOMPARE(form.centralWidget()->geometry(), QRect(0, MainMenu1(form)->height(), 587, 342));
    QCOMPARE(StatusBar1(form)->geometry(), QRect(0, MainMenu1(form)->height() + 342, 587, 19));
    QCOMPARE(form.palette().color(QPalette::Window), kSilver);
  }

  void windowFontFallsBackToAnInstalledSans() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    // font() returns the family that was asked for, installed or not, while the QFontInfo below
    // returns the one the system matched to it. The last check therefore needs a system where
    // DejaVu Sans is installed and is the match.
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pointSize(), 8);
    const QFontInfo shown(form.font());
    QCOMPARE(shown.family(), QStringLiteral("DejaVu Sans"));
  }

  // Places are relative to the parent named in the row. Within TabControl2 the buttons touch: 426
  // + 27 = 453, 453 + 43 = 496, and the last one ends at 582. TabControl2 starts at 312, one pixel
  // above the end of TabControl1 at 313, and ends at 342, the height of the central widget.
  void controlPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("TabControl1") << "TabControl1"
                                 << "ClientArea" << QRect(0, 0, 588, 313);
    QTest::newRow("RichEdit1") << "RichEdit1"
                               << "TabControl1" << QRect(3, 5, 581, 305);
    QTest::newRow("TabControl2") << "TabControl2"
                                 << "ClientArea" << QRect(0, 312, 585, 30);
    QTest::newRow("Edit1") << "Edit1"
                           << "TabControl2" << QRect(3, 5, 422, 21);
    QTest::newRow("SpeedButton2") << "SpeedButton2"
                                  << "TabControl2" << QRect(426, 5, 27, 22);
    QTest::newRow("SpeedButton3") << "SpeedButton3"
                                  << "TabControl2" << QRect(453, 5, 43, 22);
    QTest::newRow("SpeedButton1") << "SpeedButton1"
                                  << "TabControl2" << QRect(496, 5, 86, 22);
  }
  void controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    form.show();
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    // The parent is checked before the geometry, because the same numbers under another parent
    // would be another place in the window.
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
  }

  void tooltips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("RichEdit1") << "RichEdit1"
                               << "Поле для отображения диалога";
    QTest::newRow("Edit1") << "Edit1"
                           << "Поле для ввода фразы пользователя";
    QTest::newRow("SpeedButton1") << "SpeedButton1"
                                  << "Кнопка отправки текста (Альтернатива клавиша: <INSERT>)";
    QTest::newRow("SpeedButton2") << "SpeedButton2"
                                  << "Отмена (Альтернатива клавиша: <Ctrl + Z>)";
    QTest::newRow("SpeedButton3") << "SpeedButton3"
                                  << "Раскладка (Альтернатива клавиша: <Ctrl + S>)";
    QTest::newRow("StatusBar1") << "StatusBar1"
                                << "Индикатор";
  }
  // A tooltip is a stored property, so it can be read without showing the window or hovering over
  // the control.
  void tooltips() {
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QCOMPARE(form.findChild<QWidget*>(name)->toolTip(), tooltip);
  }

  void cursorsAtCreation_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shape");
    QTest::newRow("window surface") << "Form1" << int(Qt::ForbiddenCursor);
    QTest::newRow("RichEdit1") << "RichEdit1" << int(Qt::ForbiddenCursor);
    QTest::newRow("TabControl2") << "TabControl2" << int(Qt::ForbiddenCursor);
    QTest::newRow("SpeedButton1") << "SpeedButton1" << int(Qt::PointingHandCursor);
    QTest::newRow("SpeedButton2") << "SpeedButton2" << int(Qt::PointingHandCursor);
    QTest::newRow("SpeedButton3") << "SpeedButton3" << int(Qt::PointingHandCursor);
    QTest::newRow("StatusBar1") << "StatusBar1" << int(Qt::WhatsThisCursor);
  }
  void cursorsAtCreation() {
    QFETCH(QString, name);
    QFETCH(int, shape);
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    // findChild() searches the descendants and never returns the object it is called on, so the
    // window itself needs a case of its own.
    QWidget* control = name == "Form1" ? &form : form.findChild<QWidget*>(name);
    // cursor() falls back to the parent's cursor when a widget has none set, so a row may hold
    // through inheritance as well as through a cursor set on the control.
    QCOMPARE(int(control->cursor().shape()), shape);
  }

  void controlLooksAndLimits() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    // The dialogue view: read-only, silver, both scroll bars.
    QVERIFY(RichEdit1(form)->isReadOnly());
    QCOMPARE(RichEdit1(form)->palette().color(QPalette::Base), kSilver);
    // Colours are stored per state. The check above reads the group of the view's current state;
    // this one names the disabled group, so the view has to stay silver when it is switched off.
    QCOMPARE(RichEdit1(form)->palette().color(QPalette::Disabled, QPalette::Base), kSilver);
    QCOMPARE(RichEdit1(form)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(RichEdit1(form)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The viewport is a widget of its own that covers the text area, and a text edit gives it a
    // text cursor by default. The shape set on the view alone would not be seen over the text.
    QCOMPARE(int(RichEdit1(form)->viewport()->cursor().shape()), int(Qt::ForbiddenCursor));
    // The input line: silver with black text, at most 255 characters.
    QCOMPARE(Edit1(form)->palette().color(QPalette::Base), kSilver);
    QCOMPARE(Edit1(form)->palette().color(QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(Edit1(form)->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(Edit1(form)->maxLength(), 255);
    // The buttons: flat, captioned, disabled until the poller says otherwise.
    const QList<std::pair<QToolButton*, QString>> buttons = {
        {SpeedButton1(form), "Сказать"}, {SpeedButton2(form), "<"}, {SpeedButton3(form), "E/R"}};
    // text() is the bare caption, autoRaise() is what makes a tool button flat, and the enabled
    // state is read before the test has run the poller itself.
    for (const auto& [button, caption] : buttons) {
      QCOMPARE(button->text(), caption);
      QVERIFY(button->autoRaise());
      QVERIFY(!button->isEnabled());
    }
    // The button is disabled at this point, so color() without a group would read the disabled
    // colour. Naming the active group checks the colour seen once the button is on.
    QCOMPARE(SpeedButton2(form)->palette().color(QPalette::Active, QPalette::ButtonText),
             QColor(0, 0, 0));
  }

  void statusBarPanels() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    form.show();
    const auto* panel0 = StatusBar1(form)->findChild<QLabel*>("StatusBar1Panel0");
    const auto* panel1 = StatusBar1(form)->findChild<QLabel*>("StatusBar1Panel1");
    const auto* panel2 = StatusBar1(form)->findChild<QLabel*>("StatusBar1Panel2");
    // The pointers are checked together first, as the lines below dereference them all.
    QVERIFY(panel0 && panel1 && panel2);
    QCOMPARE(panel0->width(), 150);
    QCOMPARE(panel1->width(), 280);
    QVERIFY(panel0->x() < panel1->x() && panel1->x() < panel2->x());
    // The last panel reaches to the right edge of the bar, whatever its nominal width.
    QVERIFY(panel2->geometry().right() >= StatusBar1(form)->width() - 8);
    // Panels 0 and 1 start out empty. The last one already names the mode, which matches the check
    // mark on CpuUser1 in the menu tree.
    QCOMPARE(form.PanelText(0), QString());
    QCOMPARE(form.PanelText(1), QString());
    QCOMPARE(form.PanelText(2), QStringLiteral("Режим Cpu\\User"));
  }

  void menuTree() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QStringList rows;
    // The menu bar's own actions are the top-level menus, so depth 0 is N1, N5, N11 and their
    // items start at depth 1.
    Flatten(MainMenu1(form)->actions(), 0, rows);
    const QStringList expected = {
        "N1 &Система",
        "  N2 &Новый диалог",
        "  N41 &База фраз...",
        "  N42 &Обучить из файла...",
        "  N3 - [Ins]",
        "  N4 &Выход",
        "N5 &Настройки",
        "  N6 &Цвет основного фона ",
        "  N21 Ц&вет фона поля вывода реплик",
        "  N16 Цв&ет фона поля ввода реплик",
        "  N9 Цве&т шрифтов кнопок на панели",
        "  N15 - [Ctrl+Z]",
        "  N7 Цвет &реплик",
        "    User1 &User",
        "    Cpu1 &Cpu",
        "    Mystring2 &My string",
        "  N36 - [Ctrl+S]",
        "  N10 &Параметры шрифта",
        "    User2 &User",
        "    Cpu2 &Cpu",
        "    Mystring1 &My string",
        "  N8 -",
        "  N13 Вернуть первоначальные настройки (checked)",
        "  N14 -",
        "  N37 &Режим",
        "    CpuUser1 &Cpu\\User (checked)",
        "    Cpu31 C&pu\\Cpu",
        "  SpeakReplies1 &Озвучивать ответы",
        "  Voice1 &Голос...",
        "  N38 Ре&дактор",
        "  N39 -",
        "  N40 &Full Screen",
        "N11 С&правка",
        "  N12 &О программе...",
    };
    // Comparing the whole list at once catches a missing, an added and a moved item alike. A new
    // menu item needs its row here, in its place and with the right indentation.
    QCOMPARE(rows, expected);
    // The shortcut items show as plain separators and work for the whole window.
    for (const QAction* item : {N3(form), N15(form), N36(form)}) {
      QVERIFY(item->isSeparator());
      QCOMPARE(item->shortcutContext(), Qt::WindowShortcut);
      // The window's own action list has to hold the item too, besides its menu. The cast only
      // matches the list's element type; nothing is changed through it.
      QVERIFY(form.actions().contains(const_cast<QAction*>(item)));
    }
  }

  // A separator that carries a shortcut is drawn as the plain line a separator with neither a
  // shortcut nor a caption is.
  void shortcutSeparatorsShowAsPlainLines_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::newRow("N3 in N1") << "N1"
                              << "N3";
    QTest::newRow("N15 in N5") << "N5"
                               << "N15";
    QTest::newRow("N36 in N5") << "N5"
                               << "N36";
  }
  void shortcutSeparatorsShowAsPlainLines() {
    // Draws the same menu twice, first as built and then with the item's shortcut and caption
    // taken away, and compares the two pictures pixel by pixel. The menu is never popped up:
    // grab() renders a hidden widget too.
    QFETCH(QString, menu);
    QFETCH(QString, item);
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    auto* shown = form.findChild<QMenu*>(menu);
    QAction* separator = nullptr;
    for (QAction* candidate : shown->actions()) {
      if (candidate->objectName() == item) separator = candidate;
    }
    // Without a shortcut on the item the two pictures would be equal for no reason, so this has to
    // hold before they are compared.
    QVERIFY(separator && separator->isSeparator() && !separator->shortcut().isEmpty());
    shown->adjustSize();
    const QImage with_shortcut = shown->grab().toImage();
    const QKeySequence keys = separator->shortcut();
    const QString caption = separator->text();
    separator->setShortcut(QKeySequence());
    separator->setText(QString());
    // The shortcut can widen the menu, so the size is computed again before the second picture,
    // just as before the first.
    shown->adjustSize();
    const QImage plain = shown->grab().toImage();
    // Both are put back before the comparisons, because a failing QCOMPARE or QVERIFY leaves the
    // function at once.
    separator->setShortcut(keys);
    separator->setText(caption);
    QCOMPARE(with_shortcut.size(), plain.size());
    QVERIFY(with_shortcut == plain);
  }

  // Triggering one mode has to clear the other, and CurrentMode() has to follow the check marks in
  // both directions.
  void modesAreExclusive() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QCOMPARE(form.CurrentMode(), besedka::Mode::kCpuUser);
    Cpu31(form)->trigger();
    QVERIFY(Cpu31(form)->isChecked());
    QVERIFY(!CpuUser1(form)->isChecked());
    QCOMPARE(form.CurrentMode(), besedka::Mode::kCpuCpu);
    CpuUser1(form)->trigger();
    QVERIFY(!Cpu31(form)->isChecked());
    QCOMPARE(form.CurrentMode(), besedka::Mode::kCpuUser);
  }

  void shortcutsWorkWhicheverControlHasTheFocus_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Three controls and three shortcuts make nine rows. The key and its modifiers travel as int
    // and are turned back into Qt's types in the test.
    for (const char* focus : {"Edit1", "RichEdit1", "SpeedButton1"}) {
      QTest::addRow("Insert in %s", focus) << focus << "N3" << int(Qt::Key_Insert) << 0;
      QTest::addRow("Ctrl+Z in %s", focus)
          << focus << "N15" << int(Qt::Key_Z) << int(Qt::ControlModifier);
      QTest::addRow("Ctrl+S in %s", focus)
          << focus << "N36" << int(Qt::Key_S) << int(Qt::ControlModifier);
    }
  }
  void shortcutsWorkWhicheverControlHasTheFocus() {
    QFETCH(QString, focus);
    QFETCH(QString, item);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    // Enabled items, as the poller leaves them with text in the line and lines in the view.
    Edit1(form)->setText(QStringLiteral("да"));
    form.AppendToView("x", besedka::LineLook{});
    // The poller is called directly, so the items are enabled now and the test does not depend on
    // when the timer next fires.
    form.Timer1Timer();
    auto* target = form.findChild<QWidget*>(focus);
    target->setFocusPolicy(Qt::StrongFocus);
    target->setFocus();
    QVERIFY(target->hasFocus());
    QSignalSpy triggered(form.findChild<QAction*>(item), &QAction::triggered);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Exactly one: zero would mean that the focused control took the key, two that the shortcut
    // fired twice.
    QCOMPARE(triggered.count(), 1);
  }

  void disabledShortcutLeavesTheKeyToTheInputLine() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.Timer1Timer();  // empty view: Ctrl+Z is off
    QVERIFY(!N15(form)->isEnabled());
    Edit1(form)->setFocus();
    QTest::keyClicks(Edit1(form), "ab");
    QSignalSpy triggered(N15(form), &QAction::triggered);
    // A disabled action does not claim its shortcut, so the key goes on to the focused line edit,
    // where Ctrl+Z is undo.
    QTest::keyClick(Edit1(form), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(Edit1(form)->text(), QString());  // the line's own undo took the typing back
  }

  // Intervals are in milliseconds. Timer4 and Timer6 have an interval from the start but do not
  // run yet.
  void timers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("running");
    QTest::newRow("Timer1 poller") << "Timer1" << 1 << true;
    QTest::newRow("Timer2 idle remarks") << "Timer2" << 1000 << true;
    QTest::newRow("Timer3 loading step") << "Timer3" << 1 << true;
    QTest::newRow("Timer4 closing") << "Timer4" << 16 << false;
    QTest::newRow("Timer5 guard") << "Timer5" << 1 << true;
    QTest::newRow("Timer6 exchange") << "Timer6" << 3000 << false;
    QTest::newRow("Timer7 shake") << "Timer7" << 1 << true;
  }
  void timers() {
    QFETCH(QString, name);
    QFETCH(int, interval);
    QFETCH(bool, running);
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    auto* timer = form.findChild<QTimer*>(name);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), interval);
    // isActive() tells whether the timer was started, so the test never waits for a tick.
    QCOMPARE(timer->isActive(), running);
  }
};

// The test class is declared in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
