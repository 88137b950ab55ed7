// The phrase store window opened from the main window's menu: the main window given back on every
// way of closing, the table and its search, the chain, removals saved byte for byte as
// `besedka base forget` saves the same removal, the backup of Base, a file changed on disk shown
// afresh, and the failures it reports.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "io/AtomicFile.h"
#include "phrasebase/StorageForm.h"
#include "support/RunBesedka.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "ui/FallbackModel.h"
#include "ui/PhraseStoreModel.h"
#include "ui/PhraseStoreWindow.h"
#include "ui/RussianMessages.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/BaseArchive.h"
#include "ui/console/tool/BaseTool.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::FallbackModel;
using besedka::PhraseStoreModel;
using besedka::PhraseStoreWindow;
using besedka::TForm1;
using besedka::WorkFolder;
using besedka::testing::CloseErrorBoxes;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::Item;
using besedka::testing::TempFolder;
using besedka::testing::Timer1;
using besedka::testing::Timer3;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

namespace {

const std::vector<std::string> kStore = {
    "Фразы Собеседника",
    "ПРИВЕТ.^Здравствуй.;Как дела?;",  // 1
    "_КАК ДЕЛА?^Хорошо.;А у тебя?;",   // 2
    "__ХОРОШО.^",                      // 3
    "ПОКА.^До свидания.;",             // 4
    "строка без знака",                // 5
    "_ЕЩЁ РАЗ.^Ёлки-палки.;",          // 6
};
// Two phrases in each list, which makes four rows in the fallback table: rows 0 and 1 from W1.Dat,
// rows 2 and 3 from W2.Dat.
const std::vector<std::string> kQuestionReplies = {"Хороший вопрос.", "Не знаю."};
const std::vector<std::string> kStatementReplies = {"Понятно.", "Ясно."};

// The window's fixture and the tool's runs both start from here. The comparisons of whole files
// below mean something only because the two sides begin with the same Base.
void WriteBaseFiles(const TempFolder& folder) {
  folder.WritePlainLines("Base/Words.Dat", kStore);
  folder.WritePlainLines("Base/W1.Dat", kQuestionReplies);
  folder.WritePlainLines("Base/W2.Dat", kStatementReplies);
}

// The main window on the Base above, its phrase store window with scripted confirmations.
class StoreWindowFixture {
 public:
  // The files are written before the main window is created, so it starts on this Base. The
  // confirmation replaces the question box: it records the question's text and answers with the
  // current value of confirm, which a test may change between two removals. It captures this, so
  // the fixture must stay where it was built.
  StoreWindowFixture() {
    WriteBaseFiles(fixture.folder());
    main = &fixture.Create();
    window = besedka::testing::Find<PhraseStoreWindow>(*main, "PhraseStoreWindow");
    window->SetConfirmation([this](QWidget*, const QString& question) {
      questions << question;
      return confirm;
    });
  }
  // Closes the error boxes a test left open. The body of a destructor runs before the members are
  // destroyed, so the windows still exist at this point.
  ~StoreWindowFixture() { CloseErrorBoxes(); }

  // Shows the main window active, opens the window from the menu and makes it the active one,
  // so that its keys work.
  bool OpenActive() { return ShowMain() && OpenFromMenu(); }
  // The main window shown, its loading step done.
  bool ShowMain() {
    // The two steps are separate so that a test can change the files between them, after the main
    // window has loaded and before the phrase store window opens.
    if (!fixture.ShowActive()) return false;
    // Timer3 stops when loading is done. qWaitFor() keeps the event loop running meanwhile and
    // returns false if the timer is still active when its time is up.
    return QTest::qWaitFor([this] { return !Timer3(*main)->isActive(); });
  }
  bool OpenFromMenu() {
    Item(*main, "N41")->trigger();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
  }

  // The store's line numbers the table shows, in order.
  QList<int> ShownLines() const {
    // A row's position and its line number differ as soon as the table is filtered: a search for
    // "пока" leaves one row, and this returns 4 for it.
    QList<int> lines;
    for (int row = 0; row < window->records().rowCount(); ++row) {
      lines << static_cast<int>(window->records().LineAt(row));
    }
    return lines;
  }
  QString Cell(int row, int column) const {
    const PhraseStoreModel& model = window->records();
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
  }
  QStringList Answers() const {
    // Read from the list widget and not from the store, so it shows what the user sees for the
    // selected record.
    QStringList answers;
    for (int i = 0; i < window->AnswersList->count(); ++i) {
      answers << window->AnswersList->item(i)->text();
    }
    return answers;
  }
  std::string Bytes(const std::string& name) { return fixture.folder().ReadBytes("Base/" + name); }

  // The fixture owns the main window, and the phrase store window is a child of that, so the two
  // pointers below are plain views and must not be deleted.
  WindowFixture fixture;
  TForm1* main = nullptr;
  PhraseStoreWindow* window = nullptr;
  QStringList questions;
  bool confirm = true;
};

// The same Base in a folder of its own after `besedka base ARGS`.
struct ForgetRun {
  // The views point into args, which is a parameter by value and so lives until the constructor
  // ends, past the run. The folder is a member, so the files can still be read after the run.
  explicit ForgetRun(std::vector<std::string> args) {
    WriteBaseFiles(folder);
    std::vector<std::string_view> views(args.begin(), args.end());
    const auto result = besedka::testing::Captured([&](std::ostream& out, std::ostream& err) {
      return besedka::RunBase(WorkFolder(folder.path()), views, out, err);
    });
    status = result.status;
  }
  std::string Bytes(const std::string& name) const { return folder.ReadBytes("Base/" + name); }

  TempFolder folder;
  int status = -1;
};

// `besedka base ARGS` on a Base whose store is `store`, in a folder of its own, in Russian as the
// window speaks.
struct ToolRun {
  // Writes the common Base first and then puts the given store over Words.Dat, so W1.Dat and
  // W2.Dat are the same as in the other fixtures.
  ToolRun(const std::vector<std::string>& store, std::vector<std::string> args) {
    WriteBaseFiles(folder);
    folder.WritePlainLines("Base/Words.Dat", store);
    std::vector<std::string_view> views(args.begin(), args.end());
    // A named object, so that it stays alive through the run below; a temporary would be gone
    // before the tool says anything.
    const besedka::RussianMessages russian;
    result = besedka::testing::Captured([&](std::ostream& out, std::ostream& err) {
      return besedka::RunBase(WorkFolder(folder.path()), views, out, err);
    });
  }
  std::string Bytes(const std::string& name) const { return folder.ReadBytes("Base/" + name); }
  // What the tool said on standard error, as the window's box says it: without "besedka: ".
  QString Said() const {
    // The prefix is removed wherever it occurs, since a refusal may take several lines, and
    // trimming drops the line break at the end.
    return QString::fromStdString(result.err)
        .replace(QStringLiteral("besedka: "), QString())
        .trimmed();
  }

  TempFolder folder;
  besedka::testing::ProgramResult result;
};

// kStore without the line the tsv form cannot hold.
std::vector<std::string> RegularStore() {
  std::vector<std::string> store = kStore;
  store.erase(store.begin() + 5);
  return store;
}

}  // namespace

// Most tests follow one path: open the window from the menu, act through its buttons, keys or
// lists, then check the table, the bytes in Base and the error boxes. Where the command line tool
// does the same job, it runs on a copy in another folder and its result is the expected value, so
// the two cannot drift apart unnoticed. Searches end in the background, so FinishSearch() comes
// before reading the rows a typed text finds.
class PhraseStoreTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this slot once, before the first test function.
  void initTestCase() { besedka::UseMessageLanguage(); }

  void menuItemOpensTheWindowAsAModalOne() {
    StoreWindowFixture f;
    // The window exists from the start as a hidden child of the main one. Opening shows this same
    // object and closing hides it again.
    QVERIFY(f.window->isHidden());
    QCOMPARE(f.window->parentWidget(), f.main);
    QCOMPARE(Item(*f.main, "N41")->text(), QStringLiteral("&База фраз..."));
    QVERIFY(f.OpenActive());
    QCOMPARE(f.window->windowTitle(), QStringLiteral("База фраз"));
    QVERIFY(f.window->isVisible());
    QVERIFY(f.window->isEnabled());
    QVERIFY(!f.main->isEnabled());
    // The main window's poller rests while the window is open. When it runs, it puts the focus
    // into the main window's input line.
    QVERIFY(!Timer1(*f.main)->isActive());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.window->SearchEdit));
    QCOMPARE(ErrorBoxTexts(), QStringList());
  }

  // An empty focus leaves the keyboard where opening the window put it, in the search field.
  void everyWayOfClosingGivesTheMainWindowBack_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("focus");
    QTest::newRow("close control") << "close"
                                   << "";
    QTest::newRow("Esc in the search field") << "escape"
                                             << "SearchEdit";
    QTest::newRow("Esc in the table") << "escape"
                                      << "RecordsView";
    QTest::newRow("Esc in the answers") << "escape"
                                        << "AnswersList";
    QTest::newRow("close button") << "button"
                                  << "";
    QTest::newRow("close button by its access key") << "access key"
                                                    << "";
  }

  void everyWayOfClosingGivesTheMainWindowBack() {
    // Closes the window in the way the row names, then checks that the main window is enabled,
    // polling and active again, and that a second opening works.
    QFETCH(QString, way);
    QFETCH(QString, focus);
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    if (!focus.isEmpty()) {
      auto* control = f.window->findChild<QWidget*>(focus);
      QVERIFY(control != nullptr);
      control->setFocus();
      // The focus is waited for, because the key below is sent to whichever widget holds it.
      QTRY_COMPARE(QApplication::focusWidget(), control);
    }
    if (way == "close") {
      f.window->close();
    } else if (way == "escape") {
      // Sent to the focused child and not to the window: the search field, the table and the
      // answers each have to let Esc through.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else if (way == "button") {
      QTest::mouseClick(f.window->CloseButton, Qt::LeftButton);
    } else {
      // "Зак&рыть": Alt and the key of "р".
      QCOMPARE(f.window->CloseButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key(0x420)));
      // QTest::keyClick refuses a key outside Latin-1; the event is spelled out.
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x420),
                          QStringLiteral("р"), Qt::AltModifier);
    }
    // An access key presses its button after the press is shown.
    QTRY_VERIFY(f.window->isHidden());
    QVERIFY(f.main->isEnabled());
    QVERIFY(Timer1(*f.main)->isActive());
    // Activation passes through the window system and may come after the window is hidden, so it
    // is waited for.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(f.main));
    // The running poller puts the focus back into the input line.
    QTRY_COMPARE(f.main->focusWidget(), static_cast<QWidget*>(Edit1(*f.main)));

    // And it opens again.
    Item(*f.main, "N41")->trigger();
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.main->isEnabled());
  }

  void tableShowsEveryLineOfTheStore() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3, 4, 5, 6}));
    const PhraseStoreModel& model = f.window->records();
    QCOMPARE(model.columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c) {
      headers << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    QCOMPARE(headers, (QStringList{"№", "Глубина", "Ключ", "Ответы"}));
    // The cells show the parsed form: the underscores become the depth, and "Здравствуй.;Как
    // дела?;" becomes "Здравствуй.; Как дела?" with nothing after the last answer.
    const QList<QStringList> rows = {
        {"1", "0", "ПРИВЕТ.", "Здравствуй.; Как дела?"},
        {"2", "1", "КАК ДЕЛА?", "Хорошо.; А у тебя?"},
        {"3", "2", "ХОРОШО.", ""},
        {"4", "0", "ПОКА.", "До свидания."},
        // A line that no reader takes is shown whole, so that it can be removed.
        {"5", "—", "строка без знака", ""},
        {"6", "1", "ЕЩЁ РАЗ.", "Ёлки-палки."},
    };
    for (int row = 0; row < rows.size(); ++row) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) cells << f.Cell(row, c);
      QCOMPARE(cells, rows[row]);
    }
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 6 из 6"));
    // The first record is selected, its answers listed beneath.
    QCOMPARE(f.window->SelectedLine(), std::size_t{1});
    QCOMPARE(f.Answers(), (QStringList{"Здравствуй.", "Как дела?"}));

    f.window->Tabs->setCurrentIndex(1);
    const FallbackModel& fallback = f.window->fallback();
    QStringList phrases;
    // Each row is joined into one string of file, number and phrase. The numbers start again at 1
    // in W2.Dat.
    for (int row = 0; row < fallback.rowCount(); ++row) {
      phrases
          << fallback.data(fallback.index(row, FallbackModel::kFile), Qt::DisplayRole).toString() +
                 " " +
                 fallback.data(fallback.index(row, FallbackModel::kNumber), Qt::DisplayRole)
                     .toString() +
                 " " +
                 fallback.data(fallback.index(row, FallbackModel::kPhrase), Qt::DisplayRole)
                     .toString();
    }
    QCOMPARE(phrases, (QStringList{"W1.Dat 1 Хороший вопрос.", "W1.Dat 2 Не знаю.",
                                   "W2.Dat 1 Понятно.", "W2.Dat 2 Ясно."}));
    // The label counts the table of the current tab, so it changed from six records to four
    // phrases when the tab did.
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 4 из 4"));
  }

  void searchFiltersAsOneTypes_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<int>("phrases");
    QTest::newRow("a key in small letters") << "пока" << QList<int>{4} << 0;
    QTest::newRow("an answer in capitals") << "ЗДРАВСТВУЙ" << QList<int>{1} << 0;
    QTest::newRow("key or answer") << "как дела" << QList<int>{1, 2} << 0;
    QTest::newRow("ё and Ё") << "ёлки" << QList<int>{6} << 0;
    QTest::newRow("a fallback phrase") << "вопрос" << QList<int>{} << 1;
    QTest::newRow("a phrase of W2") << "ясн" << QList<int>{} << 1;
    QTest::newRow("nothing") << "ничего" << QList<int>{} << 0;
    QTest::newRow("outside the code page") << "дела✓" << QList<int>{} << 0;
  }

  void searchFiltersAsOneTypes() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, lines);
    QFETCH(int, phrases);
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    TypeText(f.window->SearchEdit, typed);
    // The search runs in the background. Without this wait the rows could still be those from
    // before the typing.
    f.window->records().FinishSearch();
    QCOMPARE(f.window->SearchEdit->text(), typed);
    QCOMPARE(f.ShownLines(), lines);
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: %1 из 6").arg(lines.size()));
    // The same text filters the fallback phrases, although their tab is not the open one.
    QCOMPARE(f.window->fallback().rowCount(), phrases);
    // The first match is selected.
    QCOMPARE(f.window->SelectedLine(), lines.isEmpty() ? std::size_t{0} : std::size_t(lines[0]));
    // With no match there is no selection, SelectedLine() is 0, and the button has nothing to
    // remove.
    QCOMPARE(f.window->RemoveRecordButton->isEnabled(), !lines.isEmpty());

    // No FinishSearch() here: an empty search field has to bring all records back at once.
    f.window->SearchEdit->clear();
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3, 4, 5, 6}));
  }

  void searchKeepsTheSelectedRecordWhileItIsShown() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(2));
    TypeText(f.window->SearchEdit, QStringLiteral("дел"));
    f.window->records().FinishSearch();
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2}));
    QCOMPARE(f.window->SelectedLine(), std::size_t{2});
    QCOMPARE(f.Answers(), (QStringList{"Хорошо.", "А у тебя?"}));
  }

  // Keystrokes come faster than the searches end: the table shows what the last text finds,
  // and no older search's rows come after it.
  void theLastKeystrokeWins() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    TypeText(f.window->SearchEdit, QStringLiteral("при"));
    f.window->SearchEdit->clear();
    TypeText(f.window->SearchEdit, QStringLiteral("пок"));
    // The test proves something only while a search is still running at this point.
    QVERIFY(f.window->records().searching());
    f.window->records().FinishSearch();
    QCOMPARE(f.ShownLines(), QList<int>{4});
    // Lets the event loop run for a while, so that a late result of an older search would be
    // delivered and seen.
    QTest::qWait(50);
    QCOMPARE(f.ShownLines(), QList<int>{4});
    QCOMPARE(f.window->SelectedLine(), std::size_t{4});
    QCOMPARE(f.Answers(), QStringList{"До свидания."});
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 1 из 6"));
  }

  // A removal made before the search's rows came removes what the table showed; one made before
  // the search over the store after a removal ended waits for it, since the rows shown until
  // then number the lines of the store before the removal.
  void removalsWhileASearchRuns() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(3));
    TypeText(f.window->SearchEdit, QStringLiteral("а"));
    QVERIFY(f.window->records().searching());
    QTest::mouseClick(f.window->RemoveRecordButton, Qt::LeftButton);
    // The record has no answers, so the question does not mention any; the next one adds their
    // number, 1.
    QCOMPARE(f.questions, QStringList{"Удалить запись №3 «ХОРОШО.»?"});
    QTest::mouseClick(f.window->RemoveRecordButton, Qt::LeftButton);
    QCOMPARE(f.questions.size(), 2);
    QCOMPARE(f.questions[1], QStringLiteral("Удалить запись №3 «ПОКА.» и её ответы (1)?"));
    QCOMPARE(ErrorBoxTexts(), QStringList());
    QCOMPARE(f.fixture.ReadBase("Words.Dat"),
             (QStringList{"Фразы Собеседника", "ПРИВЕТ.^Здравствуй.;Как дела?;",
                          "_КАК ДЕЛА?^Хорошо.;А у тебя?;", "строка без знака",
                          "_ЕЩЁ РАЗ.^Ёлки-палки.;"}));
    f.window->records().FinishSearch();
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(f.window->SelectedLine(), std::size_t{3});
    QCOMPARE(f.Cell(2, PhraseStoreModel::kKey), QStringLiteral("строка без знака"));
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 4 из 4"));
  }

  void chainShowsTheRecordsAboveAndBelow() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(3));
    QTest::mouseClick(f.window->ChainButton, Qt::LeftButton);
    QVERIFY(f.window->ChainButton->isChecked());
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3}));
    QCOMPARE(f.window->SelectedLine(), std::size_t{3});
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 3 из 6"));
    // From the chain's last record to the next one.
    QVERIFY(f.window->SelectLine(1));
    // The button is a toggle: the second click ends the chain view and brings back all six rows.
    QTest::mouseClick(f.window->ChainButton, Qt::LeftButton);
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3, 4, 5, 6}));
    QVERIFY(f.window->SelectLine(5));
    QTest::mouseClick(f.window->ChainButton, Qt::LeftButton);
    QCOMPARE(f.ShownLines(), (QList<int>{5, 6}));
    // Typing a search ends the chain view.
    TypeText(f.window->SearchEdit, QStringLiteral("пок"));
    f.window->records().FinishSearch();
    QVERIFY(!f.window->ChainButton->isChecked());
    QCOMPARE(f.ShownLines(), (QList<int>{4}));
  }

  // Each removal against `besedka base forget` of the same text in a copy of the same Base:
  // the new file and its backup are the same bytes.
  void removalsWriteWhatForgetWrites_data() {
    // The text passed to forget is written as a user might type it: "Пока." has to reach the key
    // stored as "ПОКА.".
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("forgotten");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("question");
    QTest::newRow("answer") << "answer"
                            << "А у тебя?"
                            << "Words.Dat"
                            << "Удалить ответ «А у тебя?» записи «КАК ДЕЛА?»?";
    QTest::newRow("record") << "record"
                            << "Пока."
                            << "Words.Dat"
                            << "Удалить запись №4 «ПОКА.» и её ответы (1)?";
    QTest::newRow("fallback phrase") << "phrase"
                                     << "Ясно."
                                     << "W2.Dat"
                                     << "Удалить фразу «Ясно.» из W2.Dat?";
  }

  void removalsWriteWhatForgetWrites() {
    QFETCH(QString, what);
    QFETCH(QString, forgotten);
    QFETCH(QString, file);
    QFETCH(QString, question);
    // All rows use --fallback, so the same call also reaches the phrases in W1.Dat and W2.Dat. It
    // runs in a folder of its own before the window opens.
    const ForgetRun forget({"forget", "--fallback", forgotten.toStdString()});
    QCOMPARE(forget.status, 0);
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    const std::string store_before = f.Bytes("Words.Dat");

    if (what == "answer") {
      QVERIFY(f.window->SelectLine(2));
      f.window->AnswersList->setCurrentRow(1);
      QTest::mouseClick(f.window->RemoveAnswerButton, Qt::LeftButton);
    } else if (what == "record") {
      QVERIFY(f.window->SelectLine(4));
      QTest::mouseClick(f.window->RemoveRecordButton, Qt::LeftButton);
    } else {
      f.window->Tabs->setCurrentIndex(1);
      // Row 3 of the fallback table is the second phrase of W2.Dat, "Ясно.", after the two rows of
      // W1.Dat.
      f.window->FallbackView->setCurrentIndex(
          f.window->fallback().index(3, FallbackModel::kPhrase));
      QTest::mouseClick(f.window->RemovePhraseButton, Qt::LeftButton);
    }
    QCOMPARE(f.questions, QStringList{question});
    QCOMPARE(ErrorBoxTexts(), QStringList());
    const std::string name = file.toStdString();
    QVERIFY(f.Bytes(name) == forget.Bytes(name));
    QVERIFY(f.Bytes(name + ".bak") == forget.Bytes(name + ".bak"));
    // The other files are left as they were, as forget leaves them.
    for (const std::string other : {"Words.Dat", "W1.Dat", "W2.Dat"}) {
      if (other == name) continue;
      // A backup is made only for the file that changes. One beside an untouched file would mean
      // that it had been rewritten.
      QVERIFY(!std::filesystem::exists(f.fixture.folder() / ("Base/" + other + ".bak")));
      QVERIFY(f.Bytes(other) == forget.Bytes(other));
    }
    if (name != "Words.Dat") QVERIFY(f.Bytes("Words.Dat") == store_before);
  }

  void theTableShowsTheStoreAsSaved() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(1));
    // Removes the first of two answers, so the second moves up to row 0 and is the one selected
    // afterwards.
    f.window->AnswersList->setCurrentRow(0);
    QTest::mouseClick(f.window->RemoveAnswerButton, Qt::LeftButton);
    QCOMPARE(f.Cell(0, PhraseStoreModel::kAnswers), QStringLiteral("Как дела?"));
    // The same record stays selected, its next answer in place of the one removed.
    QCOMPARE(f.window->SelectedLine(), std::size_t{1});
    QCOMPARE(f.Answers(), QStringList{"Как дела?"});
    QCOMPARE(f.window->SelectedAnswer(), 0);

    // The record after a removed one takes its place in the selection.
    QVERIFY(f.window->SelectLine(3));
    QTest::mouseClick(f.window->RemoveRecordButton, Qt::LeftButton);
    QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(f.Cell(2, PhraseStoreModel::kKey), QStringLiteral("ПОКА."));
    QCOMPARE(f.window->SelectedLine(), std::size_t{3});
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 5 из 5"));
    // The file holds both removals, so the second was made on the store as the first had left it.
    QCOMPARE(
        f.fixture.ReadBase("Words.Dat"),
        (QStringList{"Фразы Собеседника", "ПРИВЕТ.^Как дела?;", "_КАК ДЕЛА?^Хорошо.;А у тебя?;",
                     "ПОКА.^До свидания.;", "строка без знака", "_ЕЩЁ РАЗ.^Ёлки-палки.;"}));
  }

  void deleteRemovesWhatTheFocusedListSelects_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("question");
    QTest::newRow("the table") << "RecordsView"
                               << "Удалить строку №5 «строка без знака»?";
    QTest::newRow("the answers") << "AnswersList"
                                 << "Удалить ответ «Ёлки-палки.» записи «ЕЩЁ РАЗ.»?";
    QTest::newRow("the fallback phrases") << "FallbackView"
                                          << "Удалить фразу «Хороший вопрос.» из W1.Dat?";
  }

  void deleteRemovesWhatTheFocusedListSelects() {
    QFETCH(QString, focus);
    QFETCH(QString, question);
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(focus == "AnswersList" ? 6 : 5));
    // The view has to be on the open tab to take the focus. Its first phrase is already selected,
    // as the expected question shows.
    if (focus == "FallbackView") f.window->Tabs->setCurrentIndex(1);
    auto* control = f.window->findChild<QWidget*>(focus);
    control->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control);
    // Declined: nothing is written.
    f.confirm = false;
    const std::string before = f.Bytes(focus == "FallbackView" ? "W1.Dat" : "Words.Dat");
    QTest::keyClick(control, Qt::Key_Delete);
    QCOMPARE(f.questions, QStringList{question});
    // The file is compared with its bytes from before the key, and the two checks after it make
    // sure that a declined removal leaves no backup either.
    QVERIFY(f.Bytes(focus == "FallbackView" ? "W1.Dat" : "Words.Dat") == before);
    QVERIFY(!std::filesystem::exists(f.fixture.folder() / "Base/Words.Dat.bak"));
    QVERIFY(!std::filesystem::exists(f.fixture.folder() / "Base/W1.Dat.bak"));
    // Confirmed: gone.
    f.confirm = true;
    // Nothing is selected anew: declining has to leave the selection where it was.
    QTest::keyClick(control, Qt::Key_Delete);
    QCOMPARE(f.questions.size(), 2);
    if (focus == "FallbackView") {
      QCOMPARE(f.fixture.ReadBase("W1.Dat"), QStringList{"Не знаю."});
    } else if (focus == "AnswersList") {
      // Removing a record's last answer keeps the record: the key and its "^" stay with nothing
      // after them.
      QCOMPARE(f.fixture.ReadBase("Words.Dat").last(), QStringLiteral("_ЕЩЁ РАЗ.^"));
    } else {
      QCOMPARE(f.ShownLines(), (QList<int>{1, 2, 3, 4, 5}));
      // The heading and five records.
      QCOMPARE(f.fixture.ReadBase("Words.Dat").size(), 6);
    }
  }

  void keyboardReachesEveryControl() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    // The order in which Tab has to visit the controls, starting from the field that has the focus
    // on opening. A new control on the first tab needs its place here.
    QList<QWidget*> order = {
        f.window->SearchEdit,   f.window->Tabs->tabBar(),     f.window->RecordsView,
        f.window->AnswersList,  f.window->RemoveAnswerButton, f.window->RemoveRecordButton,
        f.window->ChainButton,  f.window->ExportButton,       f.window->ImportButton,
        f.window->BackupButton, f.window->CloseButton};
    QList<QWidget*> seen = {QApplication::focusWidget()};
    // One press less than there are controls, since the first one has the focus already.
    for (int i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << QApplication::focusWidget();
    }
    QCOMPARE(seen, order);
    // The labels' access keys lead to their fields.
    for (QLabel* label : f.window->findChildren<QLabel*>()) {
      // An access key in a label does nothing by itself; Qt passes it to the label's buddy.
      if (label->text().contains(u'&')) QVERIFY(label->buddy() != nullptr);
    }
    // No two controls share an access key.
    QStringList captions;
    // Buttons, labels and tabs are gathered into one list, because their access keys are all
    // reached with Alt in the same window.
    for (QAbstractButton* button : f.window->findChildren<QAbstractButton*>()) {
      captions << button->text();
    }
    for (QLabel* label : f.window->findChildren<QLabel*>()) captions << label->text();
    for (int tab = 0; tab < f.window->Tabs->count(); ++tab) {
      captions << f.window->Tabs->tabText(tab);
    }
    QMap<QChar, QString> keys;
    for (const QString& caption : captions) {
      const qsizetype at = caption.indexOf(u'&');
      // Skips captions without "&" and a "&" at the very end, which has no letter after it.
      if (at < 0 || at + 1 >= caption.size()) continue;
      const QChar key = caption[at + 1].toLower();
      // Letters are compared in lower case, so "К" and "к" count as the same key. The message
      // names both captions.
      QVERIFY2(!keys.contains(key),
               qPrintable(QStringLiteral("%1 and %2").arg(keys.value(key), caption)));
      keys.insert(key, caption);
    }
    // "Сохранить &копию..." gives "к". This makes sure that the loops above really gathered
    // captions and did not pass on an empty list.
    QVERIFY(keys.contains(u'к'));
  }

  void backupButtonSavesEveryFileOfBase() {
    StoreWindowFixture f;
    // A file that holds no phrases, to show that the copy takes what is in the folder and not just
    // the phrase files.
    f.fixture.folder().WriteBytes("Base/Log.Lorvan", "журнал");
    QVERIFY(f.OpenActive());
    QCOMPARE(f.window->BackupButton->text(), QStringLiteral("Сохранить &копию..."));
    QStringList asked;
    QString answer = QString::fromStdString((f.fixture.folder() / "copy").string());
    // Replaces the file dialog. The answer is captured by reference, so the later steps change
    // what the user "chose" by assigning to it.
    f.window->SetBackupFileQuestion([&](QWidget* parent) {
      asked << parent->objectName();
      return answer;
    });
    // By its access key, Alt and "к" (spelled out: QTest refuses keys outside Latin-1).
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x41A),
                        QStringLiteral("к"), Qt::AltModifier);
    QTRY_COMPARE(asked, QStringList{"PhraseStoreWindow"});
    // A name without a suffix gets the archive's.
    const std::filesystem::path archive = f.fixture.folder() / "copy.tar.gz";
    QVERIFY(std::filesystem::exists(archive));
    QCOMPARE(f.window->BackupLabel->text(), QStringLiteral("Копия сохранена в %1 (файлов: 8).")
                                                .arg(QString::fromStdString(archive.string())));
    QCOMPARE(ErrorBoxTexts(), QStringList());
    // What `besedka base restore` takes back, byte for byte.
    QStringList names;
    // Reads the archive back and compares each file with the one in Base. The list of names then
    // shows that none is missing; its eight entries are the number in the label.
    for (const besedka::ArchivedFile& file : besedka::ReadBaseBackup(archive)) {
      names << QString::fromStdString(file.name);
      QVERIFY2(file.bytes == f.Bytes(file.name), file.name.c_str());
    }
    QCOMPARE(names, (QStringList{"BigString.Dat", "Log.Lorvan", "Pause.Dat", "Povtor.Dat", "W1.Dat",
                                 "W2.Dat", "Words.Dat", "X.Dat"}));

    // Cancelled: nothing is written, nothing is said.
    std::filesystem::remove(archive);
    // An empty path stands for a cancelled dialog. The archive was removed just before, so the
    // check that it does not exist can fail.
    answer.clear();
    QTest::mouseClick(f.window->BackupButton, Qt::LeftButton);
    QCOMPARE(asked.size(), 2);
    QVERIFY(!std::filesystem::exists(archive));
    QCOMPARE(ErrorBoxTexts(), QStringList());

    // A folder that is not there: the failure is reported, the window stays open.
    answer = QString::fromStdString((f.fixture.folder() / "missing/copy.tar.gz").string());
    QTest::mouseClick(f.window->BackupButton, Qt::LeftButton);
    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot create file " + answer + ": no such file or directory"});
    // The text about the earlier copy must not stay beside the failure.
    QCOMPARE(f.window->BackupLabel->text(), QString());
    QVERIFY(f.window->isVisible());
  }

  // The rows say which form is asked for and whether the store is free of the line without a key.
  // The text form carries such a line, the tsv form does not.
  void exportWritesWhatTheToolPrints_data() {
    QTest::addColumn<bool>("tsv");
    QTest::addColumn<bool>("regular");
    QTest::newRow("text") << false << false;
    QTest::newRow("tsv") << true << true;
    QTest::newRow("tsv of a line without a key") << true << false;
  }
  void exportWritesWhatTheToolPrints() {
    QFETCH(bool, tsv);
    QFETCH(bool, regular);
    const std::vector<std::string> store = regular ? RegularStore() : kStore;
    std::vector<std::string> args = {"export"};
    if (tsv) args = {"export", "--format", "tsv"};
    // The tool exports the same store in another folder. What it prints, or how it refuses, is the
    // expected result for the window.
    const ToolRun tool(store, args);
    StoreWindowFixture f;
    // Put in place before the phrase store window opens, so the window reads this store and not
    // the one the fixture wrote.
    f.fixture.folder().WritePlainLines("Base/Words.Dat", store);
    QVERIFY(f.OpenActive());
    const std::filesystem::path file = f.fixture.folder() / "export";
    QStringList asked;
    besedka::StoreTransferQuestions questions;
    // The dialog's answer has two parts, the path and the chosen form. The path has no suffix and
    // is used as given.
    questions.export_file = [&](QWidget* parent) {
      asked << parent->objectName();
      return besedka::StoreTransferQuestions::ExportTarget{
          .path = QString::fromStdString(file.string()), .tsv = tsv};
    };
    f.window->SetTransferQuestions(questions);
    const std::string before = f.Bytes("Words.Dat");
    // By its access key, Alt and "э".
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x42D),
                        QStringLiteral("э"), Qt::AltModifier);
    QTRY_COMPARE(asked, QStringList{"PhraseStoreWindow"});
    // The tool's own status picks the branch, so the window is held to the same verdict.
    if (tool.result.status == 0) {
      QCOMPARE(ErrorBoxTexts(), QStringList());
      QVERIFY(f.fixture.folder().ReadBytes("export") == tool.result.out);
      QCOMPARE(
          f.window->BackupLabel->text(),
          QStringLiteral("База фраз выгружена в %1.").arg(QString::fromStdString(file.string())));
    } else {
      // Refused as the tool refuses it, line by line, and nothing is written.
      QVERIFY2(tool.Said().contains(QStringLiteral("Base/Words.Dat")), qPrintable(tool.Said()));
      // The two runs have different folders, so the texts can be equal only as long as the message
      // gives no absolute path.
      QCOMPARE(ErrorBoxTexts(), QStringList{tool.Said()});
      QVERIFY(!std::filesystem::exists(file));
      QCOMPARE(f.window->BackupLabel->text(), QString());
    }
    // Holds in both branches: an export reads the store and never rewrites it.
    QVERIFY(f.Bytes("Words.Dat") == before);
  }

  void importReplacesTheStoreAsTheToolDoes() {
    // An export of another store, made by the tool.
    const std::vector<std::string> other = {"Фразы Собеседника", "ДОБРЫЙ ДЕНЬ.^И вам.;",
                                            "_КАК ВЫ?^Неплохо.;"};
    // The text to import is made by a real export, so this also shows that the exported form can
    // be read back.
    const ToolRun exported(other, {"export"});
    QCOMPARE(exported.result.status, 0);
    StoreWindowFixture f;
    f.fixture.folder().WriteBytes("other.txt", exported.result.out);
    const std::string source = (f.fixture.folder() / "other.txt").string();
    // The tool imports the same file over kStore in its own folder. The bytes it writes and the
    // line it prints are what the window has to match.
    const ToolRun imported(kStore, {"import", source});
    QCOMPARE(imported.result.status, 0);
    QVERIFY(f.OpenActive());
    QStringList asked;
    besedka::StoreTransferQuestions questions;
    questions.import_file = [&](QWidget*) { return QString::fromStdString(source); };
    questions.replace = [&](QWidget*, const QString& question) {
      asked << question;
      return true;
    };
    f.window->SetTransferQuestions(questions);
    const std::string before = f.Bytes("Words.Dat");
    // By its access key, Alt and "и".
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(0x418),
                        QStringLiteral("и"), Qt::AltModifier);
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked[0], QStringLiteral("Заменить базу фраз записями из other.txt? Прежняя база "
                                      "останется в Base/Words.Dat.bak."));
    QCOMPARE(ErrorBoxTexts(), QStringList());
    QVERIFY(f.Bytes("Words.Dat") == imported.Bytes("Words.Dat"));
    // The backup is the store from just before the import.
    QVERIFY(f.Bytes("Words.Dat.bak") == before);
    QCOMPARE(f.window->BackupLabel->text(), QString::fromStdString(imported.result.out).trimmed());
    QVERIFY(f.window->BackupLabel->text().startsWith(QStringLiteral("Загружено: 2 записи")));
    // The table and the chat itself hold the imported store.
    QCOMPARE(f.window->records().TotalRecords(), 2);
    QCOMPARE(f.Cell(0, PhraseStoreModel::kKey), QStringLiteral("ДОБРЫЙ ДЕНЬ."));
    // The session's store counts the heading as an entry, so two records make three entries. It is
    // the store the chat answers from, which must not stay on the old phrases.
    QCOMPARE(f.fixture.session().store().Current().Entries().size(), std::size_t{3});
  }

  // A tsv line holds the depth, the key and the answers, parted by tabs. The first row is well
  // formed, so there the user's refusal alone has to stop the import.
  void anImportRefusedOrDeclinedWritesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("agree");
    QTest::newRow("declined") << QByteArray("0\tКЛЮЧ.\tОтвет.\n") << false;
    QTest::newRow("a depth that is no number") << QByteArray("x\tКЛЮЧ.\tОтвет.\n") << true;
    // The length is given because a QByteArray built from the literal alone would end at the NUL
    // byte. That byte is at offset 16, inside the 21 bytes taken.
    QTest::newRow("a NUL byte") << QByteArray("0\tКЛЮЧ.\tОт\0вет.\n", 21) << true;
  }
  void anImportRefusedOrDeclinedWritesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, agree);
    StoreWindowFixture f;
    f.fixture.folder().WriteBytes("bad.tsv", bytes.toStdString());
    const std::string source = (f.fixture.folder() / "bad.tsv").string();
    const ToolRun tool(kStore, {"import", source});
    QVERIFY(f.OpenActive());
    besedka::StoreTransferQuestions questions;
    questions.import_file = [&](QWidget*) { return QString::fromStdString(source); };
    questions.replace = [&](QWidget*, const QString&) { return agree; };
    f.window->SetTransferQuestions(questions);
    const std::string before = f.Bytes("Words.Dat");
    QTest::mouseClick(f.window->ImportButton, Qt::LeftButton);
    // With consent given, the tool's refusal is the expected text. A declined import is no failure
    // and shows no box.
    if (agree) {
      QCOMPARE(tool.result.status, 1);
      QVERIFY2(tool.Said().contains(QStringLiteral("ничего не записано")), qPrintable(tool.Said()));
      QCOMPARE(ErrorBoxTexts(), QStringList{tool.Said()});
    } else {
      QCOMPARE(ErrorBoxTexts(), QStringList());
    }
    QVERIFY(f.Bytes("Words.Dat") == before);
    QVERIFY(!std::filesystem::exists(f.fixture.folder() / "Base/Words.Dat.bak"));
    QCOMPARE(f.window->BackupLabel->text(), QString());
    // The table still shows the old store.
    QCOMPARE(f.window->records().TotalRecords(), 6);
  }

  void aStoreChangedOnDiskIsShownAfresh() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(4));
    // Another copy learned: a record gained an answer and moved to the end, one was added.
    std::vector<std::string> entries;
    for (const char* line :
         {"Фразы Собеседника", "ПРИВЕТ.^Здравствуй.;Как дела?;", "_КАК ДЕЛА?^Хорошо.;А у тебя?;",
          "ПОКА.^До свидания.;", "строка без знака", "_ЕЩЁ РАЗ.^Ёлки-палки.;", "__ХОРОШО.^Да.;",
          "НОВОЕ.^"}) {
      entries.push_back(besedka::Utf8ToCp1251(line));
    }
    // The lines were converted to the code page first and are written here in the form the store
    // has on disk, as another copy of the program would leave it.
    besedka::WriteFileAtomically(f.fixture.folder() / "Base/Words.Dat",
                                 besedka::WriteStorageForm(entries));
    f.fixture.folder().WritePlainLines("Base/W1.Dat", {"Другой вопрос."});
    // Nothing asks the window to reload. The wait lets its own timer notice the change.
    QTRY_COMPARE(f.window->records().TotalRecords(), 7);
    QCOMPARE(f.Cell(5, PhraseStoreModel::kAnswers), QStringLiteral("Да."));
    QCOMPARE(f.Cell(6, PhraseStoreModel::kKey), QStringLiteral("НОВОЕ."));
    QCOMPARE(f.window->CountLabel->text(), QStringLiteral("Показано: 7 из 7"));
    // One phrase is left in W1.Dat and two in W2.Dat.
    QTRY_COMPARE(f.window->fallback().TotalEntries(), 3);
    QCOMPARE(f.window->fallback().data(f.window->fallback().index(0, FallbackModel::kPhrase),
                                       Qt::DisplayRole),
             QVariant(QStringLiteral("Другой вопрос.")));
    QCOMPARE(ErrorBoxTexts(), QStringList());
    // The window does not look while it is closed.
    f.window->close();
    QVERIFY(!f.window->findChild<QTimer*>("WatchTimer")->isActive());
  }

  void aLineChangedSinceItWasShownIsNotRemoved() {
    StoreWindowFixture f;
    QVERIFY(f.OpenActive());
    QVERIFY(f.window->SelectLine(2));
    // Another copy removed the first record; the window has not looked yet.
    f.fixture.folder().WritePlainLines("Base/Words.Dat",
                                       {kStore[0], kStore[2], kStore[3], kStore[4]});
    f.window->RemoveSelectedRecord();
    QCOMPARE(ErrorBoxTexts(), QStringList{"Файл изменился, пока был показан: ничего не удалено. "
                                          "Теперь в таблице то, что в файле сейчас."});
    QVERIFY(!std::filesystem::exists(f.fixture.folder() / "Base/Words.Dat.bak"));
    QCOMPARE(f.window->records().TotalRecords(), 3);
    QCOMPARE(f.Cell(0, PhraseStoreModel::kKey), QStringLiteral("КАК ДЕЛА?"));
  }

  void filesThatCannotBeReadOrWrittenAreReported() {
    StoreWindowFixture f;
    const std::filesystem::path store = f.fixture.folder() / "Base/Words.Dat";
    // The main window has to finish loading before the file disappears, so that the one error box
    // comes from the phrase store window.
    QVERIFY(f.ShowMain());
    std::filesystem::rename(store, f.fixture.folder() / "Base/Words.Old");
    QVERIFY(f.OpenFromMenu());
    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot open file " + QString::fromStdString(store.string()) +
                         ": no such file or directory"});
    CloseErrorBoxes();
    QCOMPARE(f.window->records().rowCount(), 0);
    QVERIFY(!f.window->RemoveRecordButton->isEnabled());
    // Looked at again and again, it is reported once, and shown once it is back.
    f.window->ReloadChanged();
    // The box was closed above, so a second report of the same failure would show up in the list
    // checked next.
    f.window->ReloadChanged();
    QCOMPARE(ErrorBoxTexts(), QStringList());
    std::filesystem::rename(f.fixture.folder() / "Base/Words.Old", store);
    f.window->ReloadChanged();
    QCOMPARE(f.window->records().TotalRecords(), 6);

    // A backup that cannot be written: nothing is.
    std::filesystem::create_directory(f.fixture.folder() / "Base/Words.Dat.bak");
    // A directory now has the name of the backup, so the backup cannot be created. Since the store
    // must stay as it was, the removal may touch it only after its backup is written.
    const std::string before = f.Bytes("Words.Dat");
    QVERIFY(f.window->SelectLine(1));
    f.window->RemoveSelectedRecord();
    const QString backup = QString::fromStdString(store.string()) + ".bak";
    QCOMPARE(ErrorBoxTexts(), QStringList{"Cannot create file " + backup + ": is a directory"});
    QVERIFY(f.Bytes("Words.Dat") == before);
    // The record stays in the table too, so the window and the file still agree after the failure.
    QCOMPARE(f.window->records().TotalRecords(), 6);
  }
};

QTEST_MAIN(PhraseStoreTest)
#include "phrase_store_test.moc"
