// "&Обучить из файла..." of the main window: the run is the tool's own (the same files and the
// same summary as `besedka train` of the same lines, in Russian), the main window takes no turn
// while it goes on, "Отмена" leaves every file byte for byte as it was, and a failure is
// reported with everything given back.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/RunBesedka.h"
#include "support/TempFolder.h"
#include "ui/QtTranslations.h"
#include "ui/TeachWindow.h"
#include "ui/console/Translation.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::TeachWindow;
using besedka::testing::CloseErrorBoxes;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::Item;
using besedka::testing::TempFolder;
using besedka::testing::Timer3;
using besedka::testing::WindowFixture;

namespace {

constexpr const char* kLines = "привет\nкак дела\nчто нового\n\nпока\nдо завтра\n";

// The main window, shown and loaded, with a file of lines and scripted questions.
class TeachFixture {
 public:
  // `scripted`: the questions answer `file` and `mode` instead of showing the dialogs.
  explicit TeachFixture(bool scripted = true) {
    fixture.WriteOneRowReplies();
    fixture.folder().WriteBytes("lines.txt", kLines);
    main = &fixture.Create();
    teach = &main->teach_window();
    if (!scripted) return;
    teach->SetFileQuestion([this](QWidget*) { return file; });
    teach->SetModeQuestion([this](QWidget*) { return mode; });
  }
  ~TeachFixture() { CloseErrorBoxes(); }

  bool ShowMain() {
    return fixture.ShowActive() && QTest::qWaitFor([this] { return !Timer3(*main)->isActive(); });
  }
  // Waits for the run's end, as the window shows it.
  bool AwaitEnd() {
    QSignalSpy ended(teach, &TeachWindow::Ended);
    return !teach->Running() || ended.wait(60000);
  }
  std::string Files() {
    return fixture.folder().ReadBytes("Base/Words.Dat") +
           fixture.folder().ReadBytes("Base/W1.Dat") + fixture.folder().ReadBytes("Base/W2.Dat");
  }

  WindowFixture fixture;
  besedka::TForm1* main = nullptr;
  TeachWindow* teach = nullptr;
  QString file = QString::fromStdString((fixture.folder() / "lines.txt").string());
  std::optional<bool> mode = false;
};

QStringList ButtonTexts(const QWidget& widget) {
  QStringList texts;
  for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>()) {
    if (button->isVisible() && !button->text().isEmpty()) texts << button->text();
  }
  return texts;
}

// Acts on the modal dialogs as they come, one by one, each `act` given the one on top; an act
// returning false leaves the dialog for the next look.
class DialogScript : public QObject {
 public:
  explicit DialogScript(std::vector<std::function<bool(QWidget*)>> acts) : acts_(std::move(acts)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (next_ >= acts_.size() || dialog == nullptr) return;
      // A dialog the script did not expect would hold the test for ever: it is closed instead,
      // and the script fails.
      if (++ticks_ > kTicksAllowed) {
        unexpected_ = dialog->windowTitle();
        dialog->close();
        return;
      }
      // A dialog that takes the place of a closed one may reuse its address: a guarded pointer
      // tells them apart.
      if (dialog != last_.data() && acts_[next_](dialog)) {
        last_ = dialog;
        ++next_;
        ticks_ = 0;
      }
    });
    timer_.start();
  }
  bool Done() const { return next_ == acts_.size(); }
  // The title of a dialog left open past the time allowed, if one was.
  QString unexpected() const { return unexpected_; }

 private:
  static constexpr int kTicksAllowed = 1500;  // 30 s of 20 ms ticks, for a loaded machine
  std::vector<std::function<bool(QWidget*)>> acts_;
  std::size_t next_ = 0;
  int ticks_ = 0;
  QPointer<QWidget> last_;
  QString unexpected_;
  QTimer timer_;
};

// The summary without its last line, the time the run took.
QString WithoutTiming(const QString& summary) {
  QStringList lines = summary.trimmed().split(u'\n');
  lines.removeLast();
  return lines.join(u'\n');
}

}  // namespace

class TeachTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    besedka::UseMessageLanguage();
    QVERIFY(besedka::InstallRussianQtTexts(*qApp));
  }

  void theQuestionsAreRussianDialogsForEachKindOfFile() {
    TeachFixture f(false);
    QVERIFY(f.ShowMain());
    QString file_title;
    QStringList filters;
    QStringList file_buttons;
    QString mode_title;
    QStringList mode_buttons;
    DialogScript script({[&](QWidget* top) {
                           auto* dialog = qobject_cast<QFileDialog*>(top);
                           if (dialog == nullptr) return false;
                           file_title = dialog->windowTitle();
                           filters = dialog->nameFilters();
                           file_buttons = ButtonTexts(*dialog);
                           // selectFile leaves a file name field that has the focus alone, and
                           // on a busy machine the field may have it before this first tick.
                           if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
                           dialog->selectFile(f.file);
                           // Should the choice still not be taken, the next tick tries again.
                           if (dialog->selectedFiles() != QStringList{f.file}) return false;
                           static_cast<QDialog*>(dialog)->accept();
                           return !dialog->isVisible();
                         },
                         [&](QWidget* top) {
                           auto* box = qobject_cast<QMessageBox*>(top);
                           if (box == nullptr) return false;
                           mode_title = box->windowTitle();
                           mode_buttons = ButtonTexts(*box);
                           for (QAbstractButton* button : box->buttons()) {
                             if (button->text() == QStringLiteral("как &диалог")) button->click();
                           }
                           return true;
                         }});
    Item(*f.main, "N42")->trigger();
    QVERIFY2(script.Done(), qPrintable("left open: " + script.unexpected()));
    QCOMPARE(file_title, QStringLiteral("Обучить из файла"));
    for (const char* kind : {"Текст (*.txt)", "Экспорт Telegram (result.json *.json)",
                             "Чат WhatsApp (*.txt)", "Субтитры SubRip (*.srt)"}) {
      QVERIFY2(filters.contains(QString::fromUtf8(kind)), qPrintable(filters.join(" | ")));
    }
    // Qt's own texts of the dialog, in Russian.
    QVERIFY2(file_buttons.contains(QStringLiteral("Отмена")), qPrintable(file_buttons.join(" | ")));
    QVERIFY2(!file_buttons.join(' ').contains(QLatin1String("Cancel")),
             qPrintable(file_buttons.join(" | ")));
    QCOMPARE(mode_title, QStringLiteral("Как читать файл"));
    QVERIFY2(mode_buttons.contains(QStringLiteral("как &диалог")) &&
                 mode_buttons.contains(QStringLiteral("как &мои реплики")),
             qPrintable(mode_buttons.join(" | ")));
    // The choice went to the run.
    QVERIFY(f.AwaitEnd());
    QCOMPARE(f.teach->FileLabel->text(), QStringLiteral("Файл: lines.txt (как диалог)"));
    QVERIFY2(f.teach->SummaryText->toPlainText().startsWith(QStringLiteral("Обучение диалогами")),
             qPrintable(f.teach->SummaryText->toPlainText()));
  }

  void theItemFollowsThePhraseStoreItem() {
    TeachFixture f;
    const QList<QAction*> items = besedka::testing::N1(*f.main)->actions();
    const int store = static_cast<int>(items.indexOf(Item(*f.main, "N41")));
    QVERIFY(store >= 0 && store + 1 < items.size());
    QCOMPARE(items[store + 1]->objectName(), QStringLiteral("N42"));
    QCOMPARE(items[store + 1]->text(), QStringLiteral("&Обучить из файла..."));
  }

  void learnsWhatTheToolLearnsAndSumsItUpAsTheToolDoes_data() {
    QTest::addColumn<bool>("dialogue");
    QTest::addColumn<QString>("command");
    QTest::newRow("как мои реплики") << false << QStringLiteral("train lines.txt");
    QTest::newRow("как диалог") << true << QStringLiteral("train --dialogue lines.txt");
  }
  void learnsWhatTheToolLearnsAndSumsItUpAsTheToolDoes() {
    QFETCH(bool, dialogue);
    QFETCH(QString, command);
    // The same Base and lines, trained by the tool in a folder of their own.
    TeachFixture f;
    f.mode = dialogue;
    TempFolder tool;
    std::filesystem::copy(f.fixture.folder().path(), tool.path(),
                          std::filesystem::copy_options::recursive);
    // Both draw the same: the learning's draws decide where a record goes.
    const char* const kDraws = "0,1,2";
    const auto by_tool = besedka::testing::RunBesedka(
        tool, command.toStdString(),
        std::string("LC_ALL=ru_RU.UTF-8 BESEDKA_RANDOM_SCRIPT=") + kDraws, "/dev/null");
    QCOMPARE(by_tool.status, 0);
    qputenv("BESEDKA_RANDOM_SCRIPT", kDraws);
    const auto unset = qScopeGuard([] { qunsetenv("BESEDKA_RANDOM_SCRIPT"); });

    QVERIFY(f.ShowMain());
    Item(*f.main, "N42")->trigger();
    // Until the run has ended the window takes no turn, by the button or by Insert.
    QVERIFY(f.teach->Running());
    QVERIFY(f.teach->isVisible());
    QVERIFY(!besedka::testing::SpeedButton1(*f.main)->isEnabled());
    QVERIFY(!Item(*f.main, "N3")->isEnabled());
    QVERIFY(!Item(*f.main, "N41")->isEnabled());
    QVERIFY(f.main->isEnabled());
    QVERIFY(f.AwaitEnd());

    QCOMPARE(f.teach->CancelButton->text(), QStringLiteral("Закрыть"));
    const QString summary = f.teach->SummaryText->toPlainText();
    QVERIFY2(summary.startsWith(QStringLiteral("Обучение ")), qPrintable(summary));
    // The tool names its own copy of the file.
    QString expected = QString::fromStdString(by_tool.out);
    expected.replace(QString::fromStdString(tool.path().string()),
                     QString::fromStdString(f.fixture.folder().path().string()));
    QCOMPARE(WithoutTiming(summary), WithoutTiming(expected));
    QCOMPARE(f.teach->LinesLabel->text(), QStringLiteral("Строк: 6 из 6"));
    for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat"}) {
      QVERIFY2(f.fixture.folder().ReadBytes(std::string("Base/") + name) ==
                   tool.ReadBytes(std::string("Base/") + name),
               name);
    }
    // The window's store is what the files hold now, and the window says how much it holds.
    const QStringList store = f.fixture.ReadBase("Words.Dat");
    QCOMPARE(static_cast<qsizetype>(f.fixture.session().store().Current().Entries().size()),
             store.size());
    QCOMPARE(f.main->PanelText(1),
             QStringLiteral("Загружено фраз выученных программой: %1").arg(store.size() - 1));
    QVERIFY(Item(*f.main, "N41")->isEnabled());
    QVERIFY(Item(*f.main, "N42")->isEnabled());
    // The poller runs again: text in the input line enables the send button.
    besedka::testing::Edit1(*f.main)->setText(QStringLiteral("привет"));
    QVERIFY(QTest::qWaitFor([&] { return besedka::testing::SpeedButton1(*f.main)->isEnabled(); }));
    QCOMPARE(ErrorBoxTexts(), QStringList());
  }

  void cancelLeavesEveryFileAsItWas() {
    TeachFixture f;
    std::string big;
    for (int i = 0; i < 100000; ++i) big += "фраза номер " + std::to_string(i) + "\n";
    f.fixture.folder().WriteBytes("big.txt", big);
    f.file = QString::fromStdString((f.fixture.folder() / "big.txt").string());
    QVERIFY(f.ShowMain());
    const std::string before = f.Files();
    const QString count = f.main->PanelText(1);
    f.teach->Open();
    QVERIFY(f.teach->Running());
    // Enter on "Отмена", which has the focus, as in a dialog.
    QCOMPARE(f.teach->focusWidget(), f.teach->CancelButton);
    QTest::keyClick(f.teach->CancelButton, Qt::Key_Return);
    QVERIFY(f.AwaitEnd());
    QCOMPARE(f.teach->SummaryText->toPlainText(),
             QStringLiteral("Обучение отменено: база фраз осталась такой, как была."));
    QVERIFY(f.Files() == before);
    QCOMPARE(f.main->PanelText(1), count);
    QVERIFY(Item(*f.main, "N41")->isEnabled());
    // Now the button closes the window.
    QTest::mouseClick(f.teach->CancelButton, Qt::LeftButton);
    QVERIFY(!f.teach->isVisible());
  }

  void aQuestionCancelledStartsNothing_data() {
    QTest::addColumn<bool>("no_file");
    QTest::newRow("no file chosen") << true;
    QTest::newRow("no way of reading chosen") << false;
  }
  void aQuestionCancelledStartsNothing() {
    QFETCH(bool, no_file);
    TeachFixture f;
    if (no_file) f.file.clear();
    if (!no_file) f.mode.reset();
    QVERIFY(f.ShowMain());
    f.teach->Open();
    QVERIFY(!f.teach->Running());
    QVERIFY(!f.teach->isVisible());
    QVERIFY(Item(*f.main, "N41")->isEnabled());
  }

  void aFileThatCannotBeReadIsReportedAndNothingIsWritten() {
    TeachFixture f;
    f.file = QString::fromStdString((f.fixture.folder() / "none.txt").string());
    QVERIFY(f.ShowMain());
    const std::string before = f.Files();
    f.teach->Open();
    QVERIFY(f.AwaitEnd());
    const QStringList boxes = ErrorBoxTexts();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains(f.file), qPrintable(boxes[0]));
    QCOMPARE(f.teach->SummaryText->toPlainText(), boxes[0]);
    QVERIFY(f.Files() == before);
    QVERIFY(Item(*f.main, "N42")->isEnabled());
  }
};

QTEST_MAIN(TeachTest)
#include "teach_test.moc"
