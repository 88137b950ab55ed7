// The keys a user reaches for beyond the design's shortcuts: Enter in the input line sends as
// Insert does, and an access key that two menu items share walks between them.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::TForm1;
using besedka::testing::Edit1;
using besedka::testing::N1;
using besedka::testing::N10;
using besedka::testing::N2;
using besedka::testing::N3;
using besedka::testing::N37;
using besedka::testing::N5;
using besedka::testing::N7;
using besedka::testing::TranscriptLines;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

namespace {

// Opens the menu at the window's corner and waits until it shows.
bool OpenMenu(TForm1& form, QMenu* menu) {
  menu->popup(form.mapToGlobal(QPoint(10, 10)));
  return QTest::qWaitForWindowExposed(menu);
}

}  // namespace

class KeysTest : public QObject {
  Q_OBJECT

 private slots:
  // --- Enter ---------------------------------------------------------------------------------

  void enterSendsOnlyAsInsertWould_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("poller_after_typing");
    QTest::addColumn<bool>("sends");
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "привет" << true << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "привет"
                                  << true << true;
    QTest::newRow("Enter on an empty line") << int(Qt::Key_Return) << 0 << "" << true << false;
    QTest::newRow("Enter while Insert's item is still off")
        << int(Qt::Key_Return) << 0 << "привет" << false << false;
    QTest::newRow("Ctrl+Enter is another key")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << "привет" << true << false;
  }
  void enterSendsOnlyAsInsertWould() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    QFETCH(bool, poller_after_typing);
    QFETCH(bool, sends);
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.Timer1Timer();  // the empty line: Insert's item off
    TypeText(Edit1(form), typed);
    if (poller_after_typing) form.Timer1Timer();
    QSignalSpy sent(N3(form), &QAction::triggered);

    QTest::keyClick(Edit1(form), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(sent.count(), sends ? 1 : 0);
    if (sends) {
      QCOMPARE(TranscriptLines(form).value(0), QStringLiteral("USER:     Привет."));
      QCOMPARE(Edit1(form)->text(), QString());
    } else {
      QVERIFY(TranscriptLines(form).isEmpty());
      QCOMPARE(Edit1(form)->text(), typed);
    }
  }

  // --- Access keys ---------------------------------------------------------------------------

  void sharedKeyHighlightsTheNextItemAndOpensNothing() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    QVERIFY(OpenMenu(form, N5(form)));
    // "Цвет &реплик" and "&Режим" share Р; the highlight goes to each in turn, wrapping around.
    for (QMenu* next : {N7(form), N37(form), N7(form), N37(form)}) {
      TypeText(N5(form), QStringLiteral("р"));
      QCOMPARE(N5(form)->activeAction(), next->menuAction());
      QTest::qWait(50);
      QVERIFY(!N7(form)->isVisible());
      QVERIFY(!N37(form)->isVisible());
      QVERIFY(N5(form)->isVisible());
    }
    // Enter opens the highlighted one.
    QTest::keyClick(N5(form), Qt::Key_Return);
    QTRY_VERIFY(N37(form)->isVisible());
    QVERIFY(!N7(form)->isVisible());
  }

  void keyOfOneItemRunsOrOpensItAtOnce() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    // "&Параметры шрифта" alone has П: its submenu opens.
    QVERIFY(OpenMenu(form, N5(form)));
    TypeText(N5(form), QStringLiteral("п"));
    QTRY_VERIFY(N10(form)->isVisible());
    N5(form)->close();
    // "&Новый диалог" alone has Н under "&Система": it runs.
    QVERIFY(OpenMenu(form, N1(form)));
    QSignalSpy ran(N2(form), &QAction::triggered);
    TypeText(N1(form), QStringLiteral("н"));
    QCOMPARE(ran.count(), 1);
  }
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
