// Start-up of the main window: the phrase store read at creation, the loading step and its panel
// texts, and a phrase store that cannot be read; and the choice of the platform plugin.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "ui/Platform.h"
#include "ui/QtText.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::TForm1;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::SpeedButton1;
using besedka::testing::Timer1;
using besedka::testing::Timer3;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

// Each window test builds its own WindowFixture, so no phrase store, window or open error box
// passes from one test to the next. Create() leaves the start-up timers running: a test then
// either waits for Timer3 to go inactive or calls Timer3Timer() itself. CreateSettled() has
// already run that step.
class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void loadingStepReportsTheLearnedPhrases_data() {
    QTest::addColumn<QByteArray>("store");
    QTest::addColumn<QString>("count");
    // Three lines, the first of them the header, so the expected count is 3 - 1 = 2.
    const QString utf8 = QStringLiteral("Фразы\r\nПРИВЕТ^Привет!;\r\n_КАК ДЕЛА^Хорошо.;\r\n");
    QTest::newRow("two learned") << QByteArray::fromStdString(besedka::ToCp1251(utf8))
                                 << QStringLiteral("2");
    QTest::newRow("the header alone") << QByteArray("Phrases\r\n") << QStringLiteral("0");
    // No header line either: nothing learned, not minus one phrase.
    QTest::newRow("an empty file") << QByteArray() << QStringLiteral("0");
  }
  void loadingStepReportsTheLearnedPhrases() {
    QFETCH(QByteArray, store);
    QFETCH(QString, count);
    WindowFixture fixture;
    // Written before Create(), over the default copy, since the store is read while the window is
    // being made.
    fixture.folder().WriteBytes("Base/Words.Dat", store.toStdString());
    TForm1& form = fixture.Create();
    // Stopped so that its tick cannot run while the wait below turns the event loop.
    Timer1(form)->stop();
    // Checked before the event loop turns: a timer that never started would also be inactive, and
    // the wait below would pass at once.
    QVERIFY(Timer3(form)->isActive());
    QTRY_VERIFY(!Timer3(form)->isActive());  // ran once, on its first tick
    QCOMPARE(form.PanelText(0), QStringLiteral("Загрузка окончена"));
    QCOMPARE(form.PanelText(1), QStringLiteral("Загружено фраз выученных программой: ") + count);
    QCOMPARE(form.PanelText(2), QStringLiteral("Режим Cpu\\User"));
    QVERIFY(!Edit1(form)->isReadOnly());
    QVERIFY(SpeedButton1(form)->isEnabled());
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  // Nothing is written over the data the fixture copied, so the zero is the count of the shipped
  // Words.Dat.
  void shippedDataLoadsWithoutLearnedPhrases() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    QTRY_VERIFY(!Timer3(form)->isActive());
    QCOMPARE(form.PanelText(1), QStringLiteral("Загружено фраз выученных программой: 0"));
  }

  // The panel keeps the number the loading step found: CreateSettled() runs that step, two turns
  // follow, and the text taken before them must still stand.
  void learnedCountIsNotUpdatedDuringTheRun() {
    WindowFixture fixture;
    fixture.WriteBase("W2.Dat", {"Понятно."});
    TForm1& form = fixture.CreateSettled();
    const QString before = form.PanelText(1);
    // The first turn of a run learns nothing; the second one learns.
    for (const char* phrase : {"первая фраза", "совсем новая фраза"}) {
      TypeText(Edit1(form), QString::fromUtf8(phrase));
      form.SpeedButton1Click();
    }
    // The next check reads Words.Dat from disk, so pending saves have to land first.
    form.FinishSaves();
    // More than one line means that something besides the header was saved; without this an
    // unchanged panel would prove nothing.
    QVERIFY(fixture.ReadBase("Words.Dat").size() > 1);
    QCOMPARE(form.PanelText(1), before);
  }

  void unreadablePhraseStoreIsReportedOnceAndTheWindowOpens() {
    WindowFixture fixture;
    const auto store = fixture.folder() / "Base/Words.Dat";
    // Removed after the fixture has copied the data and before Create(), so both the read at
    // creation and the loading step meet a missing file, yet only one box may come.
    std::filesystem::remove(store);
    TForm1& form = fixture.Create();
    form.show();
    QTRY_VERIFY(!Timer3(form)->isActive());
    const QString message = "Cannot open file " + QString::fromStdString(store.string()) +
                            ": no such file or directory";
    QCOMPARE(ErrorBoxTexts(), QStringList{message});
    QVERIFY(form.isVisible());
    // The step still ends: input unlocked, done, and the panel names the failure, not a count.
    QCOMPARE(form.PanelText(0), QStringLiteral("Загрузка окончена"));
    QCOMPARE(form.PanelText(1), message);
    QVERIFY(!Edit1(form)->isReadOnly());
    // Turns the event loop a little longer, so that a second box opened late is still counted by
    // the next line.
    QTest::qWait(20);
    QCOMPARE(ErrorBoxTexts().size(), 1);
  }

  // A store cut short: a note in the status bar, no box, answers from what was read, and the
  // file and its copy aside left as they were.
  void damagedPhraseStoreIsNotedInTheStatusBarAndNeverWritten() {
    WindowFixture fixture;
    fixture.WriteBase("W2.Dat", {"Понятно."});
    // The text ends after the second record, with neither its \par nor the closing brace. Both
    // A^b; and C^d; can still be read, hence the count of 2 below.
    const std::string cut = "{\\rtf1\\ansi\\ansicpg1251 Phrases\\par\r\nA^b;\\par\r\nC^d;";
    fixture.folder().WriteBytes("Base/Words.Dat", cut);
    TForm1& form = fixture.Create();
    Timer1(form)->stop();
    QTRY_VERIFY(!Timer3(form)->isActive());
    QCOMPARE(form.PanelText(0), QStringLiteral("Words.Dat повреждён — обучение отключено"));
    QCOMPARE(form.PanelText(1), QStringLiteral("Загружено фраз выученных программой: 2"));
    // The first turn of a run learns nothing, so it takes the later ones to show that learning is
    // off.
    for (const char* phrase : {"первая фраза", "совсем новая фраза", "ещё одна"}) {
      TypeText(Edit1(form), QString::fromUtf8(phrase));
      form.SpeedButton1Click();
    }
    form.FinishSaves();
    QVERIFY(ErrorBoxTexts().isEmpty());
    QCOMPARE(fixture.folder().ReadBytes("Base/Words.Dat"), cut);
    int copies = 0;
    // The copy's name has a varying end, so it is looked for by its prefix. Exactly one is
    // expected, equal to the cut store byte for byte.
    for (const auto& entry : std::filesystem::directory_iterator(fixture.folder() / "Base")) {
      if (!entry.path().filename().string().starts_with("Words.Dat.damaged-")) continue;
      ++copies;
      QCOMPARE(fixture.folder().ReadBytes("Base/" + entry.path().filename().string()), cut);
    }
    QCOMPARE(copies, 1);
  }

  // Here the store is present at creation and goes missing only afterwards. Calling Timer3Timer()
  // directly, not waiting for a tick, makes sure the step runs after the removal.
  void storeThatVanishesBeforeTheLoadingStepIsReportedThere() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    Timer1(form)->stop();
    const auto store = fixture.folder() / "Base/Words.Dat";
    std::filesystem::remove(store);
    form.Timer3Timer();
    const QString message = "Cannot open file " + QString::fromStdString(store.string()) +
                            ": no such file or directory";
    QCOMPARE(ErrorBoxTexts(), QStringList{message});
    QCOMPARE(form.PanelText(1), message);
    // The step stops its own timer even when it fails; otherwise each tick would repeat it.
    QVERIFY(!Timer3(form)->isActive());
  }

  // The cursor is set before the step runs, which must unlock the input line without resetting the
  // cursor's shape.
  void loadingStepLeavesTheInputLinesCursorAlone() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    Timer1(form)->stop();
    form.SetCursors(besedka::Cursor::kNo);
    form.Timer3Timer();
    QCOMPARE(int(Edit1(form)->cursor().shape()), int(Qt::ForbiddenCursor));
    QVERIFY(!Edit1(form)->isReadOnly());
  }

  // The platform plugin chosen before the application starts.
  void platformChoice_data() {
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("chosen");  // QT_QPA_PLATFORM as the user set it; "-" for unset
    QTest::addColumn<QString>("result");  // "-" for leaving it alone
    // The one row that yields a value: both displays are there and the user chose nothing. Qt
    // tries the listed plugins in order, so xcb comes first and wayland is the fallback.
    QTest::newRow("Wayland with XWayland") << "wayland-0"
                                           << ":0"
                                           << "-"
                                           << "xcb;wayland";
    QTest::newRow("Wayland only") << "wayland-0"
                                  << "-"
                                  << "-"
                                  << "-";
    QTest::newRow("X11 only") << "-"
                              << ":0"
                              << "-"
                              << "-";
    QTest::newRow("user's choice stands") << "wayland-0"
                                          << ":0"
                                          << "wayland"
                                          << "-";
    // An empty string means the variable is set but empty, unlike "-". For the user's choice that
    // still counts as set, while the empty Wayland display in the next row counts as none.
    QTest::newRow("empty user's choice stands") << "wayland-0"
                                                << ":0"
                                                << ""
                                                << "-";
    QTest::newRow("empty Wayland display") << ""
                                           << ":0"
                                           << "-"
                                           << "-";
    QTest::newRow("nothing") << "-"
                             << "-"
                             << "-"
                             << "-";
  }
  // The variables live in a map handed over through a lookup function, so the process's own
  // environment neither affects the result nor is changed.
  void platformChoice() {
    QFETCH(QString, wayland);
    QFETCH(QString, display);
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    std::map<std::string, std::string> environment;
    if (wayland != "-") environment["WAYLAND_DISPLAY"] = wayland.toStdString();
    if (display != "-") environment["DISPLAY"] = display.toStdString();
    if (chosen != "-") environment["QT_QPA_PLATFORM"] = chosen.toStdString();
    const auto platform =
        besedka::PreferredPlatform([&](const char* name) -> std::optional<std::string> {
          const auto found = environment.find(name);
          // Absent and empty must stay apart: nullopt for a variable not in the map, an empty
          // string for one set to nothing.
          if (found == environment.end()) return std::nullopt;
          return found->second;
        });
    // No value from PreferredPlatform() is turned into "-" to match the table's mark for leaving
    // the platform alone.
    QCOMPARE(platform ? QString::fromStdString(*platform) : QStringLiteral("-"), result);
  }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
