// The phrase store window by the keyboard alone: the down arrow goes from the search field into
// the shown tab's table (its first row made current when none is), and Tab reaches every control
// of the records tab, the record's answers among them.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "ui/FallbackModel.h"
#include "ui/PhraseStoreModel.h"
#include "ui/PhraseStoreWindow.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::PhraseStoreWindow;
using besedka::testing::WindowFixture;

namespace {

// The main window on a small Base, its phrase store window opened from the menu and active.
class OpenStoreWindow {
 public:
  OpenStoreWindow() {
    fixture.WriteBase("Words.Dat", {"Фразы Собеседника", "ПРИВЕТ.^Здравствуй.;Как дела?;",
                                    "_КАК ДЕЛА?^Хорошо.;", "ПОКА.^До свидания.;"});
    fixture.WriteBase("W1.Dat", {"Хороший вопрос."});
    fixture.WriteBase("W2.Dat", {"Понятно.", "Ясно."});
    main = &fixture.CreateSettled();
    window = besedka::testing::Find<PhraseStoreWindow>(*main, "PhraseStoreWindow");
  }
  bool Open() {
    if (!fixture.ShowActive()) return false;
    besedka::testing::Item(*main, "N41")->trigger();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
  }

  WindowFixture fixture;
  besedka::TForm1* main = nullptr;
  PhraseStoreWindow* window = nullptr;
};

}  // namespace

class StoreKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Where the down arrow leads from the search field, and the row then current there.
  void downArrowLeavesTheSearchForTheTable_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("selected_line");  // 0: none selected before
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("current_row");
    QTest::newRow("all records: the first") << "" << 0 << 0 << "RecordsView" << 0;
    QTest::newRow("a search: its first find") << "пока" << 0 << 0 << "RecordsView" << 0;
    QTest::newRow("a row already selected stays") << "" << 0 << 3 << "RecordsView" << 2;
    QTest::newRow("the fallback tab: its table") << "" << 1 << 0 << "FallbackView" << 0;
  }
  void downArrowLeavesTheSearchForTheTable() {
    QFETCH(QString, search);
    QFETCH(int, tab);
    QFETCH(int, selected_line);
    QFETCH(QString, table);
    QFETCH(int, current_row);
    OpenStoreWindow f;
    QVERIFY(f.Open());
    if (selected_line > 0) QVERIFY(f.window->SelectLine(static_cast<std::size_t>(selected_line)));
    f.window->Tabs->setCurrentIndex(tab);
    f.window->SearchEdit->setFocus();
    f.window->SearchEdit->setText(search);
    f.window->records().FinishSearch();  // the table shows the finds before the key
    QTest::keyClick(f.window->SearchEdit, Qt::Key_Down);
    auto* view = besedka::testing::Find<QTableView>(*f.window, table.toUtf8().constData());
    QCOMPARE(QApplication::focusWidget(), view);
    QCOMPARE(view->currentIndex().row(), current_row);
    QVERIFY(view->selectionModel()->isRowSelected(current_row, {}));
    QCOMPARE(f.window->SearchEdit->text(), search);  // the search itself unchanged
    if (table == "RecordsView" && search == "пока") {
      // The record's answers show as a click on it would show them.
      QCOMPARE(f.window->AnswersList->count(), 1);
      QCOMPARE(f.window->AnswersList->item(0)->text(), QStringLiteral("До свидания."));
    }
  }

  void downArrowWithNothingFoundLeavesTheFocusInAnEmptyTable() {
    OpenStoreWindow f;
    QVERIFY(f.Open());
    f.window->SearchEdit->setFocus();
    f.window->SearchEdit->setText(QStringLiteral("нет такого"));
    f.window->records().FinishSearch();
    QTest::keyClick(f.window->SearchEdit, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.window->RecordsView);
    QVERIFY(!f.window->RecordsView->currentIndex().isValid());
  }

  void tabWalksEveryControlOfTheRecordsTab() {
    OpenStoreWindow f;
    QVERIFY(f.Open());
    QVERIFY(f.window->SelectLine(1));  // a record with two answers, so the list holds some
    f.window->SearchEdit->setFocus();
    QList<QWidget*> walked;
    for (int i = 0; i < 12 && (walked.isEmpty() || walked.last() != f.window->SearchEdit); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << QApplication::focusWidget();
    }
    const QList<QWidget*> expected = {f.window->Tabs->findChild<QTabBar*>(),
                                      f.window->RecordsView,
                                      f.window->AnswersList,
                                      f.window->RemoveAnswerButton,
                                      f.window->RemoveRecordButton,
                                      f.window->ChainButton,
                                      f.window->ExportButton,
                                      f.window->ImportButton,
                                      f.window->BackupButton,
                                      f.window->CloseButton,
                                      f.window->SearchEdit};
    QCOMPARE(walked, expected);
    // In the answers list the arrows choose an answer, which can then be removed.
    f.window->AnswersList->setFocus();
    QTest::keyClick(f.window->AnswersList, Qt::Key_Down);
    QVERIFY(f.window->SelectedAnswer() >= 0);
    QVERIFY(f.window->RemoveAnswerButton->isEnabled());
  }
};

QTEST_MAIN(StoreKeyboardTest)
#include "store_keyboard_test.moc"
