// The keys a user reaches for beyond the design's shortcuts: Enter in the input line sends as
// Insert does, and an access key that two menu items share walks between them.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ui/support/WindowFixture.h"

using besedka::TForm1;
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
    TypeText(form.Edit1, typed);
    if (poller_after_typing) form.Timer1Timer();
    QSignalSpy sent(form.N3, &QAction::triggered);

    QTest::keyClick(form.Edit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(sent.count(), sends ? 1 : 0);
    if (sends) {
      QCOMPARE(TranscriptLines(form).value(0), QStringLiteral("USER:     Привет."));
      QCOMPARE(form.Edit1->text(), QString());
    } else {
      QVERIFY(TranscriptLines(form).isEmpty());
      QCOMPARE(form.Edit1->text(), typed);
    }
  }

  // --- Access keys ---------------------------------------------------------------------------

  void sharedKeyHighlightsTheNextItemAndOpensNothing() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    QVERIFY(OpenMenu(form, form.N5));
    // "Цвет &реплик" and "&Режим" share Р; the highlight goes to each in turn, wrapping around.
    for (QMenu* next : {form.N7, form.N37, form.N7, form.N37}) {
      TypeText(form.N5, QStringLiteral("р"));
      QCOMPARE(form.N5->activeAction(), next->menuAction());
      QTest::qWait(50);
      QVERIFY(!form.N7->isVisible());
      QVERIFY(!form.N37->isVisible());
      QVERIFY(form.N5->isVisible());
    }
    // Enter opens the highlighted one.
    QTest::keyClick(form.N5, Qt::Key_Return);
    QTRY_VERIFY(form.N37->isVisible());
    QVERIFY(!form.N7->isVisible());
  }

  void keyOfOneItemRunsOrOpensItAtOnce() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    // "&Параметры шрифта" alone has П: its submenu opens.
    QVERIFY(OpenMenu(form, form.N5));
    TypeText(form.N5, QStringLiteral("п"));
    QTRY_VERIFY(form.N10->isVisible());
    form.N5->close();
    // "&Новый диалог" alone has Н under "&Система": it runs.
    QVERIFY(OpenMenu(form, form.N1));
    QSignalSpy ran(form.N2, &QAction::triggered);
    TypeText(form.N1, QStringLiteral("н"));
    QCOMPARE(ran.count(), 1);
  }
};

QTEST_MAIN(KeysTest)
#include "keys_test.moc"
