// The self-talk mode in the main window: the mode switch with its service lines, the exchange
// tick reading the exchange file and publishing the reply, its failures, and the Editor window
// opened from the menu.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "phrasebase/StorageForm.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "ui/IntervalSpinBox.h"
#include "ui/QtText.h"
#include "ui/Unit2.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::LineLook;
using besedka::TForm1;
using besedka::testing::Cpu31;
using besedka::testing::CpuUser1;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::Form2;
using besedka::testing::N13;
using besedka::testing::N38;
using besedka::testing::RichEdit1;
using besedka::testing::SerifBoldLook;
using besedka::testing::TempFolder;
using besedka::testing::Timer1;
using besedka::testing::Timer6;
using besedka::testing::TranscriptLines;
using besedka::testing::TypeText;
using besedka::testing::ViewLines;
using besedka::testing::WindowFixture;

namespace {

const QColor kTeal(0, 128, 128);

// The literals here are UTF-8, while the exchange file, the reply texts and the view's append work
// in code page 1251, so expected and written bytes pass through this conversion first.
std::string Cp(const char* utf8) { return besedka::Utf8ToCp1251(utf8); }

// The character format of line i of the view (an empty line's own format).
QTextCharFormat LineFormat(const TForm1& form, int i) {
  // Lines are counted from 0. An empty line has no fragment, so its begin() equals end() and must
  // not be dereferenced; its look is then taken from the block itself. The blank line after a
  // Cpu\User service line takes this path.
  const QTextBlock block = RichEdit1(form)->document()->findBlockByNumber(i);
  return block.begin() != block.end() ? block.begin().fragment().charFormat() : block.charFormat();
}

// The window with a data home of its own, so that the drive path "D:\Txt.Dat" lands in a
// temporary folder; every stock reply file has one row, so a turn's reply is known.
class SelfTalkFixture {
 public:
  // The old value is saved before the body replaces the variable, and the form comes later, from
  // Create(), so the form is built with the temporary data home already in force.
  SelfTalkFixture() : saved_home_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_home_.path().string()));
    window_.WriteOneRowReplies();
  }
  // This body runs before the members are destroyed, so the old value is back while the window
  // still exists. A variable that was unset before comes back as an empty one, which the XDG rules
  // treat the same way.
  ~SelfTalkFixture() { qputenv("XDG_DATA_HOME", saved_home_); }

  TForm1& Create() { return window_.CreateSettled(); }

  // This must match the folder to which the program maps drive D: below XDG_DATA_HOME: the drive
  // letter in lower case, the file name with its case kept.
  std::filesystem::path ExchangeFile() const { return data_home_ / "besedka/drives/d/Txt.Dat"; }
  // Writes the exchange file as the other copy would (UTF-8 given, stored as code page 1251).
  void WriteExchange(const char* utf8) const {
    data_home_.WriteBytes("besedka/drives/d/Txt.Dat", Cp(utf8));
  }
  // Raw bytes, so that a comparison also covers the encoding and the closing "\r\n".
  std::string ReadExchange() const { return data_home_.ReadBytes("besedka/drives/d/Txt.Dat"); }

  WindowFixture& window() { return window_; }

 private:
  QByteArray saved_home_;
  TempFolder data_home_;
  // Declared last and therefore destroyed first: the window is gone before the data home it works
  // in.
  WindowFixture window_;
};

}  // namespace

// Every test builds its own fixture, so mode, files and transcript do not carry over from one to
// the next. Ticks are run by calling the timer slots directly, which keeps the tests from waiting
// out real periods; the timer's interval is only read back. A slot ending in _data fills the rows
// for the test of the same name.
class SelfTalkWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // A row lists the actions to trigger, then the whole view expected and the final state of the
  // panel and mode. Switching to Cpu\User leaves a blank line after its service line and switching
  // to Cpu\Cpu does not, so "there and back" gives three lines: cpu, user, "".
  void modeSwitchShowsItsServiceLineInTealAndMovesTheCheckMark_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<bool>("cpu_cpu");
    const QString user = "Сервис:   // Режим диалога Cpu\\User.";
    const QString cpu = "Сервис:   // Режим диалога Cpu\\Cpu.";
    QTest::newRow("Cpu\\Cpu") << QStringList{"Cpu31"} << QStringList{cpu} << "Режим Cpu\\Cpu"
                              << true;
    QTest::newRow("Cpu\\User") << QStringList{"CpuUser1"} << QStringList{user, ""}
                               << "Режим Cpu\\User" << false;
    QTest::newRow("there and back") << QStringList{"Cpu31", "CpuUser1"}
                                    << QStringList{cpu, user, ""} << "Режим Cpu\\User" << false;
    // The switch does not look at the current mode.
    QTest::newRow("Cpu\\User twice")
        << QStringList{"CpuUser1", "CpuUser1"} << QStringList{user, "", user, ""}
        << "Режим Cpu\\User" << false;
    QTest::newRow("Cpu\\Cpu twice")
        << QStringList{"Cpu31", "Cpu31"} << QStringList{cpu, cpu} << "Режим Cpu\\Cpu" << true;
  }

  void modeSwitchShowsItsServiceLineInTealAndMovesTheCheckMark() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, lines);
    QFETCH(QString, panel);
    QFETCH(bool, cpu_cpu);
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    // The window starts in Cpu\User, so the "Cpu\User" row switches to the mode already set and
    // still expects a service line.
    QCOMPARE(form.PanelText(2), QStringLiteral("Режим Cpu\\User"));
    // The actions are found by object name and triggered, so the menu's connection to the slot is
    // tested along with the slot.
    for (const QString& item : items) form.findChild<QAction*>(item)->trigger();
    QCOMPARE(ViewLines(form), lines);
    // The comparison above leaves the test on a mismatch, so every index here has a line in the
    // view. The blank lines have to be teal as well.
    for (int i = 0; i < lines.size(); ++i)
      QCOMPARE(LineFormat(form, i).foreground().color(), kTeal);
    QCOMPARE(form.PanelText(2), panel);
    QCOMPARE(Cpu31(form)->isChecked(), cpu_cpu);
    QCOMPARE(CpuUser1(form)->isChecked(), !cpu_cpu);
    QCOMPARE(form.CurrentMode(), cpu_cpu ? besedka::Mode::kCpuCpu : besedka::Mode::kCpuUser);
    // Service lines are for the view only.
    QVERIFY(TranscriptLines(form).isEmpty());
  }

  void serviceLineKeepsTheFontOfTheTextBeforeIt() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.AppendToView(Cp("Ответ."), SerifBoldLook());
    form.Cpu31Click();
    const QTextCharFormat format = LineFormat(form, 1);
    QCOMPARE(format.foreground().color(), kTeal);
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
    QCOMPARE(format.fontPointSize(), 12.0);
    QCOMPARE(format.fontWeight(), int(QFont::Bold));
  }

  // Follows one phrase through a whole turn: "привет\r\n" is shown and transcribed as "Привет.",
  // the reply "Понятно." joins the view and the transcript, and the file then holds the reply in
  // place of the phrase.
  void exchangeTickAnswersTheFileAndWritesTheReplyBack() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    // Read before the tick, so that the 1000 found afterwards is known to come from the tick.
    QCOMPARE(Timer6(form)->interval(), 3000);
    form.Timer6Timer();
    // One line, without the file's final break: never a lone "." on a line of its own.
    QCOMPARE(ViewLines(form),
             QStringList({"Сервис:   // Режим диалога Cpu\\Cpu.", "Привет.", "Понятно."}));
    QCOMPARE(TranscriptLines(form), QStringList({"USER:     Привет.", "CPU:     Понятно."}));
    QCOMPARE(fixture.ReadExchange(), Cp("Понятно.\r\n"));
    // The kept exchange text has the line break just as the file does, while PrevReply below holds
    // the bare reply.
    QCOMPARE(form.ExchangeText(), Cp("Понятно.\r\n"));
    QCOMPARE(form.session().state().PrevReply, Cp("Понятно."));
    // From the first tick on, the period is the Editor's interval.
    QCOMPARE(Timer6(form)->interval(), 1000);
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  // The form object outlives its closing, so a late tick can still arrive. It must return without
  // a turn and without writing: the file keeps the phrase and no reply replaces it.
  void noExchangeOnceTheWindowHasClosed() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.show();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    QVERIFY(form.close());
    form.Timer6Timer();
    QVERIFY(TranscriptLines(form).isEmpty());
    QCOMPARE(fixture.ReadExchange(), Cp("привет\r\n"));
  }

  // The period comes from the text in the field, not from a value the spin box has accepted. There
  // is no upper limit, so 70000 passes as it is, while anything below 1 or not a number becomes 1.
  void exchangeTickTakesTheIntervalAsTypedAtThatMoment_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("period");
    QTest::newRow("short") << "250" << 250;
    QTest::newRow("longest") << "60000" << 60000;
    // Still being typed: out of range, or not a number yet.
    QTest::newRow("above the range") << "70000" << 70000;
    // A period of 0 would make a QTimer fire on each pass of the event loop, so 1 is the lowest
    // one set.
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-20" << 1;
    QTest::newRow("empty") << "" << 1;
  }

  void exchangeTickTakesTheIntervalAsTypedAtThatMoment() {
    QFETCH(QString, typed);
    QFETCH(int, period);
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    form.N38Click();
    Form2(form)->SpinEdit1->selectAll();
    // Empties the field first; otherwise the digits would be added to the interval already there.
    // For the "empty" row nothing is typed after this and the field stays blank.
    QTest::keyClick(Form2(form)->SpinEdit1, Qt::Key_Backspace);
    QTest::keyClicks(Form2(form)->SpinEdit1, typed);
    form.Timer6Timer();
    QCOMPARE(Timer6(form)->interval(), period);
  }

  // Leaving the Editor by Button2 does not put the old interval back into the field, and the next
  // tick reads the field: 400 rather than 1000.
  void cancelledEditorKeepsTheChangedIntervalForTheNextTick() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    form.N38Click();
    Form2(form)->SpinEdit1->setValue(400);
    Form2(form)->Button2->click();
    form.Timer6Timer();
    QCOMPARE(Timer6(form)->interval(), 400);
  }

  // The reading and writing paths are separate. The Editor's field moves only the reply, a
  // relative name landing in the window's folder, so the drive file keeps its phrase and the next
  // tick would read it again.
  void repliesGoToThePathFieldWhileTicksStillReadTheDrive() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    Form2(form)->Edit1->setText("ответы.txt");
    form.Timer6Timer();
    QCOMPARE(fixture.window().folder().ReadBytes("ответы.txt"), Cp("Понятно.\r\n"));
    QCOMPARE(fixture.ReadExchange(), Cp("привет\r\n"));
  }

  // Hostile text in the exchange file and in the input line: the turn's intake takes out every
  // control character, so nothing reaches the store's refusal and no box opens.
  void controlCharactersNeverReachTheStore() {
    // In the file's text the sequence ESC [ D goes as a whole, joining "при" and "вет"; the tab
    // and the run of line breaks each become one space; the bytes 07 and 01 vanish. What is left
    // is "Привет ну да." on one line.
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("при\x1b[Dвет\tну\x07\r\n\r\nда\x01\r\n");
    form.Timer6Timer();
    QCOMPARE(ViewLines(form).mid(1, 1), QStringList({"Привет ну да."}));
    form.CpuUser1Click();
    Edit1(form)->setText(QString::fromUtf8("ура\tура\x1b[A\x1b[1;5D"));
    form.SpeedButton1Click();
    QVERIFY(ViewLines(form).contains(QStringLiteral("Ура ура.")));
    QVERIFY(ErrorBoxTexts().isEmpty());
    const auto entries =
        besedka::ReadStorageForm(fixture.window().folder().ReadBytes("Base/Words.Dat"));
    for (const std::string& entry : entries) {
      // Cyrillic letters in code page 1251 lie above 0x7F and are negative where char is signed;
      // without the cast they would fail this check like control characters.
      for (const char c : entry) QVERIFY(static_cast<unsigned char>(c) >= 0x20);
    }
  }

  // The characters ^, ; and _ are dropped and the rest closes up, so "при^вет;_" becomes "Привет."
  // and gets a normal reply.
  void exchangeTextLosesTheCharactersThatStructureTheStore() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("при^вет;_\r\n");
    form.Timer6Timer();
    QCOMPARE(ViewLines(form).mid(1, 1), QStringList({"Привет."}));
    // Not taken for a reserved character typed by the user.
    QVERIFY(RichEdit1(form)->isEnabled());
    QCOMPARE(fixture.ReadExchange(), Cp("Понятно.\r\n"));
  }

  void anUnreadableExchangeFileIsReportedOncePerStreakAndRunsNoTurn() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    // The message names the real path below the data home, not the drive path.
    const QString message = "Cannot open file " +
                            QString::fromStdString(fixture.ExchangeFile().string()) +
                            ": no such file or directory";
    form.Timer6Timer();
    form.Timer6Timer();
    form.Timer6Timer();
    QCOMPARE(ErrorBoxTexts(), QStringList{message});
    // The tick stopped at the read: no period change, no turn.
    QCOMPARE(Timer6(form)->interval(), 3000);
    QCOMPARE(ViewLines(form), QStringList{"Сервис:   // Режим диалога Cpu\\Cpu."});
    QVERIFY(TranscriptLines(form).isEmpty());
    // The box of the first streak has to go, or the checks below would count it among the new
    // ones.
    besedka::testing::CloseErrorBoxes();

    // A tick that works ends the streak; the next failure is shown again.
    fixture.WriteExchange("привет\r\n");
    form.Timer6Timer();
    QVERIFY(ErrorBoxTexts().isEmpty());
    std::filesystem::remove(fixture.ExchangeFile());
    form.Timer6Timer();
    QCOMPARE(ErrorBoxTexts(), QStringList{message});
  }

  // A link planted under the exchange file's name (the one read, or the Editor's path written)
  // never leads there: the file it names stays byte for byte, and the streak opens one box.
  void aLinkUnderAnExchangeNameIsReportedOnceAndNeverFollowed_data() {
    QTest::addColumn<bool>("read_side");
    QTest::newRow("the file read") << true;
    QTest::newRow("the path written") << false;
  }

  // Three ticks meet the link on one side only. On the read side the tick fails at opening the
  // file; on the write side the drive file is readable, so the turn gets as far as creating its
  // output and fails there.
  void aLinkUnderAnExchangeNameIsReportedOnceAndNeverFollowed() {
    QFETCH(bool, read_side);
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    TempFolder elsewhere;
    const std::string original = Cp("Мои заметки, не для беседы\r\n");
    elsewhere.WriteBytes("notes.txt", original);
    const std::filesystem::path written = fixture.window().folder() / "out.txt";
    std::filesystem::path link = written;
    if (read_side) {
      link = fixture.ExchangeFile();
      // WriteExchange is not called on this side, so the folder that will hold the link is made
      // here.
      std::filesystem::create_directories(link.parent_path());
    } else {
      fixture.WriteExchange("привет\r\n");
      Form2(form)->Edit1->setText("out.txt");
    }
    std::filesystem::create_symlink(elsewhere / "notes.txt", link);

    form.Timer6Timer();
    form.Timer6Timer();
    form.Timer6Timer();
    const QString path = QString::fromStdString(link.string());
    QCOMPARE(ErrorBoxTexts(),
             QStringList{(read_side ? "Cannot open file " : "Cannot create file ") + path +
                         ": a symbolic link"});
    QCOMPARE(elsewhere.ReadBytes("notes.txt"), original);
    QVERIFY(std::filesystem::is_symlink(link));
    int beside = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(elsewhere.path())) {
      ++beside;
    }
    // The only entry is notes.txt itself: no temporary or replacement file was left next to the
    // link's target.
    QCOMPARE(beside, 1);
  }

  // The phrase is read, answered, shown and transcribed before the reply file is created, and that
  // creation fails because the folder "missing" does not exist. What follows a successful write is
  // skipped: PrevReply stays empty. The drive file is not touched, so the second tick reads
  // "привет" again.
  void anUnwritablePathStopsTheTurnAfterTheTranscriptAndIsReportedOnce() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    Form2(form)->Edit1->setText("missing/out.txt");
    TypeText(Edit1(form), QStringLiteral("набрано"));
    form.Timer6Timer();
    form.Timer6Timer();
    const QString target =
        QString::fromStdString((fixture.window().folder() / "missing/out.txt").string());
    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot create file " + target + ": no such file or directory"});
    // Shown and transcribed, then nothing more: the previous reply and the input stay. (The
    // second tick's phrase repeats the first one's and is answered as a repetition.)
    QCOMPARE(ViewLines(form).mid(1),
             QStringList({"Привет.", "Понятно.", "Привет.", "Ты это уже говорил."}));
    QCOMPARE(TranscriptLines(form).last(), QStringLiteral("CPU:     Ты это уже говорил."));
    QCOMPARE(form.session().state().PrevReply, std::string());
    QCOMPARE(Edit1(form)->text(), QStringLiteral("набрано"));
    QCOMPARE(fixture.ReadExchange(), Cp("привет\r\n"));
  }

  // In Cpu\Cpu mode Send works from the text of the last exchange, not from the input line. Before
  // the first tick there is none, so no turn runs, the typed text stays and no exchange file
  // appears.
  void sendBeforeTheFirstExchangeDoesNothing() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    TypeText(Edit1(form), QStringLiteral("набрано"));
    form.SpeedButton1Click();
    QCOMPARE(ViewLines(form), QStringList{"Сервис:   // Режим диалога Cpu\\Cpu."});
    QCOMPARE(Edit1(form)->text(), QStringLiteral("набрано"));
    QVERIFY(!std::filesystem::exists(fixture.ExchangeFile()));
  }

  void sendAfterAnExchangeAnswersTheOwnLastReplyAndClearsTheInput() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    form.Timer6Timer();
    TypeText(Edit1(form), QStringLiteral("набрано"));
    form.SpeedButton1Click();
    // Entries 0 and 1 are the tick's own pair; entry 2 is the phrase Send took, which is the
    // program's reply "Понятно." and not the typed text.
    QCOMPARE(TranscriptLines(form).mid(2, 1), QStringList({"USER:     Понятно."}));
    QCOMPARE(Edit1(form)->text(), QString());
  }

  // X.Dat gets a single row, so the answer to a rude phrase is known. An exchange beforehand must
  // not stop that answer once the mode is back to Cpu\User.
  void rudeWordsStillMeetTheirAnswerAfterTheSelfTalk() {
    SelfTalkFixture fixture;
    fixture.window().WriteBase("X.Dat", {"Не груби."});
    TForm1& form = fixture.Create();
    form.Cpu31Click();
    fixture.WriteExchange("привет\r\n");
    form.Timer6Timer();
    form.CpuUser1Click();
    TypeText(Edit1(form), QStringLiteral("ты лох"));
    form.SpeedButton1Click();
    QCOMPARE(ViewLines(form).last(), QStringLiteral("Не груби."));
  }

  void editorOpensOverTheDisabledWindowWithThePollerStopped() {
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    // The window is created with its timers stopped, so the poller is started by hand; otherwise
    // finding it stopped below would prove nothing.
    Timer1(form)->start();
    form.Cpu31Click();
    form.Timer1Timer();
    QVERIFY(Timer6(form)->isActive());
    N38(form)->trigger();
    besedka::TForm2& editor = *Form2(form);
    QVERIFY(!Timer1(form)->isActive());
    QVERIFY(!form.isEnabled());
    QVERIFY(editor.isVisible());
    // The main window is disabled while the Editor is open, so the Editor itself must stay usable
    // or there would be no way back.
    QVERIFY(editor.isEnabled());
    QVERIFY(editor.Timer1->isActive());
    // The exchanges go on meanwhile.
    QVERIFY(Timer6(form)->isActive());
    // Leaving by Button1 undoes the opening: the poller runs again with its period of 1, the main
    // window is enabled, and the Editor hides and stops its own timer.
    editor.Button1->click();
    QVERIFY(Timer1(form)->isActive());
    QCOMPARE(Timer1(form)->interval(), 1);
    QVERIFY(form.isEnabled());
    QVERIFY(editor.isHidden());
    QVERIFY(!editor.Timer1->isActive());
  }

  void editorEditsClearTheRestoreMark_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("path") << "Edit1";
    QTest::newRow("interval") << "SpinEdit1";
  }

  void editorEditsClearTheRestoreMark() {
    QFETCH(QString, field);
    SelfTalkFixture fixture;
    TForm1& form = fixture.Create();
    // The mark is set at the start, so its absence at the end is the work of the single key typed.
    QVERIFY(N13(form)->isChecked());
    form.N38Click();
    // The search starts at the Editor, so "Edit1" is its path field and not the main window's
    // input line of the same name.
    QTest::keyClick(Form2(form)->findChild<QWidget*>(field), Qt::Key_5);
    QVERIFY(!N13(form)->isChecked());
  }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SelfTalkWindowTest)
#include "selftalk_test.moc"
