// The appearance commands of the main window with scripted dialogs: what each colour and font
// command changes on confirm and on cancel, the three dialogs of the button captions, the
// restore mark, the restore's end state and the full-screen switch there and back.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <memory>

#include "ui/IntervalSpinBox.h"
#include "ui/QtText.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/ScriptedPickers.h"
#include "ui/support/WindowFixture.h"

using besedka::FontSizes;
using besedka::LineLook;
using besedka::TForm1;
using besedka::TForm3;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::Form2;
using besedka::testing::Form3;
using besedka::testing::N13;
using besedka::testing::N40;
using besedka::testing::RichEdit1;
using besedka::testing::ScriptedColorPicker;
using besedka::testing::ScriptedFontPicker;
using besedka::testing::SpeedButton1;
using besedka::testing::SpeedButton2;
using besedka::testing::SpeedButton3;
using besedka::testing::StatusBar1;
using besedka::testing::TabControl2;
using besedka::testing::Timer7;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

namespace {

// Values the checks compare against. Black and silver are what the tests expect from an untouched
// or restored window, while teal, red, green and blue serve as scripted answers, so a confirmed
// change cannot be mistaken for a default.
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kTeal(0, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Builds a font with an explicit point size and style, so two fonts made from the same arguments
// compare equal in QCOMPARE.
QFont Font(const char* face, int points, bool bold, bool italic) {
  QFont font(QString::fromUtf8(face), points);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

// A font as the pickers offer it: face, size and style.
QString Describe(const QFont& font) {
  // The index adds 2 for bold and 1 for italic, so the order of the names matters: italic alone
  // gives 1, bold alone 2, and both together 3, "bold italic".
  const char* styles[] = {"regular", "italic", "bold", "bold italic"};
  return QStringLiteral("%1 %2 %3")
      .arg(font.family())
      .arg(font.pointSize())
      .arg(styles[(font.bold() ? 2 : 0) + (font.italic() ? 1 : 0)]);
}

// The main window with scripted pickers, its timers stopped and the loading step done.
class Preferences {
 public:
  // Settles the window first and then replaces its pickers, so every dialog a test triggers
  // afterwards is answered from a script.
  Preferences() : form(fixture.CreateSettled()) {
    auto color_picker = std::make_unique<ScriptedColorPicker>();
    auto font_picker = std::make_unique<ScriptedFontPicker>();
    // The raw pointers are taken before the moves below, because the unique_ptrs are empty
    // afterwards. They stay usable only while the form keeps the pickers.
    colors = color_picker.get();
    fonts = font_picker.get();
    form.SetPickers(std::move(color_picker), std::move(font_picker));
    fixture.WriteOneRowReplies();
  }

  // Runs a menu command by the object name of its action. QVERIFY2 returns from this helper alone:
  // a missing item is recorded as a failure, but the calling test goes on to its next statement.
  void Trigger(const QString& item) {
    QAction* action = nullptr;
    for (QAction* candidate : form.findChildren<QAction*>(item)) {
      // An action that opens a submenu is skipped, because triggering it would run no command. If
      // several plain actions share the name, the last one found is used.
      if (!candidate->menu()) action = candidate;
    }
    QVERIFY2(action != nullptr, qPrintable(item));
    action->trigger();
  }

  // One turn through the send button; returns the echo's and the reply's character formats.
  std::pair<QTextCharFormat, QTextCharFormat> SendTurn(const QString& phrase) {
    // A QTextDocument has at least one block even when it holds no text, so the block count alone
    // cannot tell an empty view from a view with one line. That is why LineCount is read too, and
    // both must be read before the turn adds its lines.
    const int before = RichEdit1(form)->document()->blockCount();
    const bool empty = RichEdit1(form)->LineCount() == 0;
    TypeText(Edit1(form), phrase);
    form.SpeedButton1Click();
    const QTextDocument* document = RichEdit1(form)->document();
    // In an empty view the echo fills the existing block 0. Otherwise it is the first block after
    // the old ones: with two lines present the count is 2, so the echo is block 2 and the reply
    // block 3.
    const int echo = empty ? 0 : before;
    // Reads the first fragment of each block, so a line of mixed formats is represented by its
    // beginning. The reply is looked for directly below the echo, which relies on the echo taking
    // one block.
    return {document->findBlockByNumber(echo).begin().fragment().charFormat(),
            document->findBlockByNumber(echo + 1).begin().fragment().charFormat()};
  }

  // The colours the commands can change, by name.
  std::map<QString, QColor> Colours() const {
    // The tests take this map before a command, alter the entries they expect to change and
    // compare the whole map, so an unwanted change to any other listed colour fails as well. The
    // captions are read from the Active group explicitly, because a plain lookup on a disabled
    // button would give its Disabled colour.
    return {
        {"window", form.palette().color(QPalette::Window)},
        {"view", RichEdit1(form)->palette().color(QPalette::Base)},
        {"input", Edit1(form)->palette().color(QPalette::Base)},
        {"input text", Edit1(form)->palette().color(QPalette::Text)},
        {"send", SpeedButton1(form)->palette().color(QPalette::Active, QPalette::ButtonText)},
        {"undo", SpeedButton2(form)->palette().color(QPalette::Active, QPalette::ButtonText)},
        {"layout", SpeedButton3(form)->palette().color(QPalette::Active, QPalette::ButtonText)},
    };
  }

  // Must stay declared before the form reference: members are initialised in declaration order,
  // and the constructor obtains the form from this fixture.
  WindowFixture fixture;
  TForm1& form;
  // Neither pointer owns its picker. Tests write the coming results to answers and afterwards read
  // from opened_with what each dialog started from.
  ScriptedColorPicker* colors = nullptr;
  ScriptedFontPicker* fonts = nullptr;
};

// Checks one line's colour, face, size and style. QCOMPARE returns from this function only, so
// after a mismatch the caller still runs its remaining checks.
void CompareFormat(const QTextCharFormat& format, const QColor& color, const QString& face,
                   int points, bool bold, bool italic) {
  QCOMPARE(format.foreground().color(), color);
  // value(0) yields an empty string when the format names no family, so such a format fails the
  // comparison instead of reading past the list.
  QCOMPARE(format.fontFamilies().toStringList().value(0), face);
  QCOMPARE(format.fontPointSize(), double(points));
  // Any weight from Bold upwards counts as bold; the exact weight is not compared.
  QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
  QCOMPARE(format.fontItalic(), italic);
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test, and each row of it, builds its own Preferences, so colours, fonts and the
// restore mark do not carry over from one to the next.
class PreferencesTest : public QObject {
  Q_OBJECT

 private slots:
  void sharedColourCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("confirm");
    // Each pair gives a command and the entry of Colours() it may change. The loop makes a
    // confirmed and a cancelled row from each, eight rows in total.
    const std::pair<const char*, const char*> rows[] = {
        {"N6", "window"}, {"N21", "view"}, {"N16", "input"}, {"Mystring2", "input text"}};
    for (const auto& [item, target] : rows) {
      QTest::addRow("%s confirmed", item) << item << target << true;
      QTest::addRow("%s cancelled", item) << item << target << false;
    }
  }

  void sharedColourCommands() {
    QFETCH(QString, item);
    QFETCH(QString, target);
    QFETCH(bool, confirm);
    Preferences p;
    std::map<QString, QColor> expected = p.Colours();
    // An empty optional stands for Cancel. The confirmed branch spells out the optional type
    // because QColor and nullopt have no common type for the conditional operator.
    p.colors->answers = {confirm ? std::optional<QColor>(kTeal) : std::nullopt};
    p.Trigger(item);
    QCOMPARE(p.colors->opened_with, std::vector<QColor>{kBlack});
    // After a cancel the expected map stays as it was taken, so the same comparison then demands
    // that no listed colour moved.
    if (confirm) expected[target] = kTeal;
    QCOMPARE(p.Colours(), expected);
    // These four commands share ColorDialog1. The other two belong to the line colour commands and
    // must keep black here.
    QCOMPARE(p.form.pickers().ColorDialog1, confirm ? kTeal : kBlack);
    QCOMPARE(p.form.pickers().ColorDialog2, kBlack);
    QCOMPARE(p.form.pickers().ColorDialog3, kBlack);
    // The restore mark is cleared in both cases, since opening the command counts and not its
    // outcome.
    QVERIFY(!N13(p.form)->isChecked());
  }

  // Three commands in a row on the shared picker: N21 confirms teal, N6 is cancelled and Mystring2
  // confirms red. The cancel must neither recolour the window nor replace teal as the colour the
  // third dialog opens with.
  void sharedPickerOpensWithTheColourLastConfirmed() {
    Preferences p;
    p.colors->answers = {kTeal, std::nullopt, kRed};
    p.Trigger("N21");
    p.Trigger("N6");
    p.Trigger("Mystring2");
    QCOMPARE(p.colors->opened_with, (std::vector<QColor>{kBlack, kTeal, kTeal}));
    QCOMPARE(p.form.pickers().ColorDialog1, kRed);
    QCOMPARE(p.Colours()["view"], kTeal);
    QCOMPARE(p.Colours()["window"], kSilver);
    QCOMPARE(p.Colours()["input text"], kRed);
  }

  // For the three dialogs in turn, the columns hold the answer given, the colour the dialog must
  // open with and the caption colour that must result, where an empty caption means unchanged.
  void buttonCaptionsOneDialogEach_data() {
    QTest::addColumn<QList<std::optional<QColor>>>("answers");
    QTest::addColumn<QList<QColor>>("opened");
    QTest::addColumn<QList<std::optional<QColor>>>("captions");
    const std::optional<QColor> none;
    // The first dialog is cancelled, so the second still opens with black. Teal is confirmed there
    // and becomes the starting colour of the third.
    QTest::newRow("only the second confirmed")
        << QList<std::optional<QColor>>{none, kTeal, none} << QList<QColor>{kBlack, kBlack, kTeal}
        << QList<std::optional<QColor>>{none, kTeal, none};
    QTest::newRow("only the first confirmed")
        << QList<std::optional<QColor>>{kTeal, none, none} << QList<QColor>{kBlack, kTeal, kTeal}
        << QList<std::optional<QColor>>{kTeal, none, none};
    // Each confirmed colour opens the next dialog: black, then red, then green. Blue is confirmed
    // last, so no dialog here opens with it.
    QTest::newRow("all three, each its own")
        << QList<std::optional<QColor>>{kRed, kGreen, kBlue} << QList<QColor>{kBlack, kRed, kGreen}
        << QList<std::optional<QColor>>{kRed, kGreen, kBlue};
    QTest::newRow("all cancelled")
        << QList<std::optional<QColor>>{none, none, none} << QList<QColor>{kBlack, kBlack, kBlack}
        << QList<std::optional<QColor>>{none, none, none};
  }

  void buttonCaptionsOneDialogEach() {
    QFETCH(QList<std::optional<QColor>>, answers);
    QFETCH(QList<QColor>, opened);
    QFETCH(QList<std::optional<QColor>>, captions);
    Preferences p;
    std::map<QString, QColor> expected = p.Colours();
    p.colors->answers.assign(answers.begin(), answers.end());
    p.Trigger("N9");
    QCOMPARE(p.colors->opened_with, std::vector<QColor>(opened.begin(), opened.end()));
    // Each dialog names its button, in the buttons' order, cancelled or not.
    QCOMPARE(p.colors->titles, (std::vector<QString>{QStringLiteral("Цвет надписи: Сказать"),
                                                     QStringLiteral("Цвет надписи: <"),
                                                     QStringLiteral("Цвет надписи: E/R")}));
    QCOMPARE(p.colors->unexpected, 0);
    // The keys stand in the order of the dialogs, so index i ties an answer to its button in the
    // expected map.
    const char* buttons[] = {"send", "undo", "layout"};
    for (int i = 0; i < 3; ++i) {
      if (captions[i]) expected[buttons[i]] = *captions[i];
    }
    QCOMPARE(p.Colours(), expected);
    QVERIFY(!N13(p.form)->isChecked());
  }

  void viewBackgroundAndLaterIdleRemarksShareTheColour() {
    Preferences p;
    p.colors->answers = {kTeal};
    p.Trigger("N21");
    QCOMPARE(RichEdit1(p.form)->palette().color(QPalette::Base), kTeal);
    // The view keeps it when the input guard disables it.
    RichEdit1(p.form)->setEnabled(false);
    // Disabled is a palette group of its own, so the background has to be set there too; otherwise
    // the view would change colour as soon as it is disabled.
    QCOMPARE(RichEdit1(p.form)->palette().color(QPalette::Disabled, QPalette::Base), kTeal);
    QCOMPARE(p.form.pickers().ColorDialog1, kTeal);

    // The next idle remark is written in the same colour.
    p.fixture.WriteBase("Pause.Dat", {"Ну что же ты молчишь?"});
    // The pause counter and the random draw are set by hand and the timer's handler is called
    // directly, so the remark appears at once and does not depend on real time.
    p.fixture.session().state().PauseTicks = 100;
    p.fixture.random().Queue({59});
    p.form.Timer2Timer();
    QCOMPARE(RichEdit1(p.form)->LineCount(), 1);
    // The form hands out its lines in code page 1251, so the line is converted before it is
    // compared with a QString.
    QCOMPARE(besedka::FromCp1251(p.form.ViewLine(0)), QStringLiteral("Ну что же ты молчишь?"));
    const QTextBlock remark = RichEdit1(p.form)->document()->firstBlock();
    QCOMPARE(remark.begin().fragment().charFormat().foreground().color(), kTeal);
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  void lineColourCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("user");
    QTest::newRow("User1") << "User1" << true;
    QTest::newRow("Cpu1") << "Cpu1" << false;
  }

  // User1 works on ColorDialog2 and the user's echo, Cpu1 on ColorDialog3 and the reply. Each row
  // checks both sides, so a command that coloured the wrong one, or both, would fail.
  void lineColourCommands() {
    QFETCH(QString, item);
    QFETCH(bool, user);
    Preferences p;
    p.colors->answers = {kTeal};
    p.Trigger(item);
    QCOMPARE(p.colors->opened_with, std::vector<QColor>{kBlack});
    QCOMPARE(user ? p.form.pickers().ColorDialog2 : p.form.pickers().ColorDialog3, kTeal);
    QCOMPARE(user ? p.form.pickers().ColorDialog3 : p.form.pickers().ColorDialog2, kBlack);
    QCOMPARE(p.form.pickers().ColorDialog1, kBlack);
    // The insertion point takes it, then the later lines of that side.
    QCOMPARE(RichEdit1(p.form)->currentCharFormat().foreground().color(), kTeal);
    // A real turn is sent because the picker's value alone would not show that new lines use it.
    // In the User1 row the echo must be teal and the reply black, in the Cpu1 row the reverse.
    const auto [echo, reply] = p.SendTurn(QStringLiteral("абв"));
    QCOMPARE(echo.foreground().color(), user ? kTeal : kBlack);
    QCOMPARE(reply.foreground().color(), user ? kBlack : kTeal);
    QVERIFY(!N13(p.form)->isChecked());

    // Cancelled: nothing changes.
    p.colors->answers = {std::nullopt};
    p.Trigger(item);
    QCOMPARE(user ? p.form.pickers().ColorDialog2 : p.form.pickers().ColorDialog3, kTeal);
  }

  // With a selection the command colours the selected text, whichever side wrote it: here the
  // reply's command Cpu1 recolours the user's echo, while the reply, which is not selected, stays
  // black.
  void lineColourCommandColoursTheSelectedText() {
    Preferences p;
    p.SendTurn(QStringLiteral("абв"));
    QTextCursor selection(RichEdit1(p.form)->document()->firstBlock());
    // EndOfBlock stops before the paragraph break, so the selection covers the echo's text and
    // nothing of the reply.
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    RichEdit1(p.form)->setTextCursor(selection);
    p.colors->answers = {kTeal};
    p.Trigger("Cpu1");
    const QTextDocument* document = RichEdit1(p.form)->document();
    QCOMPARE(document->firstBlock().begin().fragment().charFormat().foreground().color(), kTeal);
    QCOMPARE(document->lastBlock().begin().fragment().charFormat().foreground().color(), kBlack);
    // Recolouring must not insert text: the turn's two lines are still two.
    QCOMPARE(RichEdit1(p.form)->LineCount(), 2);
  }

  void viewFontCommands_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("user");
    QTest::newRow("User2") << "User2" << true;
    QTest::newRow("Cpu2") << "Cpu2" << false;
  }

  // User2 works on FontDialog1 and Cpu2 on FontDialog2, and the other picker has to keep its
  // default. The first half confirms a font and sends a turn, the second repeats the command with
  // a cancel.
  void viewFontCommands() {
    QFETCH(QString, item);
    QFETCH(bool, user);
    Preferences p;
    const QFont chosen = Font("DejaVu Serif", 14, true, true);
    p.fonts->answers = {chosen};
    p.Trigger(item);
    QCOMPARE(p.fonts->opened_with.size(), size_t(1));
    QCOMPARE(Describe(p.fonts->opened_with[0].initial), QStringLiteral("MS Sans Serif 8 regular"));
    QVERIFY(p.fonts->opened_with[0].sizes == FontSizes::kAny);
    QCOMPARE(user ? p.form.pickers().FontDialog1 : p.form.pickers().FontDialog2, chosen);
    QCOMPARE(Describe(user ? p.form.pickers().FontDialog2 : p.form.pickers().FontDialog1),
             QStringLiteral("MS Sans Serif 8 regular"));
    CompareFormat(RichEdit1(p.form)->currentCharFormat(), kBlack, "DejaVu Serif", 14, true, true);
    QVERIFY(!N13(p.form)->isChecked());

    const auto [echo, reply] = p.SendTurn(QStringLiteral("абв"));
    CompareFormat(user ? echo : reply, kBlack, "DejaVu Serif", 14, true, true);
    // The other side's line keeps the default font, although the insertion point had already taken
    // the chosen one.
    CompareFormat(user ? reply : echo, kBlack, "MS Sans Serif", 8, false, false);

    // Cancelled: the face stays, the picker's size and style are applied all the same.
    QTextCursor end(RichEdit1(p.form)->document());
    // At the end of the text the current format is that of the reply. In the User2 row its face is
    // "MS Sans Serif" and not the chosen one, so the checks below can tell a kept face from a
    // newly applied one.
    end.movePosition(QTextCursor::End);
    RichEdit1(p.form)->setTextCursor(end);
    const QString face_before =
        RichEdit1(p.form)->currentCharFormat().fontFamilies().toStringList().value(0);
    p.fonts->answers = {std::nullopt};
    p.Trigger(item);
    // The second dialog opens with the font confirmed in the first, not with the font at the
    // insertion point.
    QCOMPARE(p.fonts->opened_with[1].initial, chosen);
    const QTextCharFormat after = RichEdit1(p.form)->currentCharFormat();
    QCOMPARE(after.fontFamilies().toStringList().value(0), face_before);
    QCOMPARE(after.fontPointSize(), 14.0);
    QVERIFY(after.fontWeight() >= QFont::Bold);
    QVERIFY(after.fontItalic());
    QCOMPARE(user ? p.form.pickers().FontDialog1 : p.form.pickers().FontDialog2, chosen);
  }

  // Whoever adds text after a font command with nothing selected gives it the command's font:
  // the mode switch its service line, the idle remarks theirs.
  void viewFontCommandSetsTheFontOfLaterServiceLinesAndRemarks_data() {
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("service line") << "service line"
                                  << "Сервис:   // Режим диалога Cpu\\Cpu." << kTeal;
    QTest::newRow("idle remark") << "idle remark"
                                 << "Ты ещё здесь?" << kRed;
  }
  // Both kinds of line take face, size and style from the font command but differ in colour: the
  // remark follows ColorDialog1, while the service line is teal even though that picker holds red.
  void viewFontCommandSetsTheFontOfLaterServiceLinesAndRemarks() {
    QFETCH(QString, added);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    Preferences p;
    p.SendTurn(QStringLiteral("абв"));
    // The picker's value is set directly instead of through a colour command, so the view itself
    // is not recoloured.
    p.form.pickers().ColorDialog1 = kRed;
    p.fonts->answers = {Font("DejaVu Serif", 14, true, true)};
    p.Trigger("User2");
    if (added == "service line") {
      p.form.Cpu31Click();
    } else {
      // AppendRemarkLine is given its text in code page 1251, while the row holds a QString, hence
      // the conversion here and not in the comparison below.
      p.form.AppendRemarkLine(besedka::ToCp1251(text));
    }
    const QTextBlock last = RichEdit1(p.form)->document()->lastBlock();
    QCOMPARE(last.text(), text);
    CompareFormat(last.begin().fragment().charFormat(), colour, "DejaVu Serif", 14, true, true);
  }

  // The input line has its own picker, FontDialog3, limited to size 8. The scripted answer
  // deliberately says 12 points, so the size check shows that the line ignores a size other than
  // 8.
  void inputFontCommand() {
    Preferences p;
    p.fonts->answers = {Font("DejaVu Serif", 12, false, true)};
    p.Trigger("Mystring1");
    QCOMPARE(p.fonts->opened_with.size(), size_t(1));
    QVERIFY(p.fonts->opened_with[0].sizes == FontSizes::kEightOnly);
    QCOMPARE(Describe(p.fonts->opened_with[0].initial), QStringLiteral("MS Sans Serif 8 regular"));
    // Face and style; the size stays 8.
    QCOMPARE(Edit1(p.form)->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(Edit1(p.form)->font().italic());
    QVERIFY(!Edit1(p.form)->font().bold());
    QCOMPARE(Edit1(p.form)->font().pointSize(), 8);
    QVERIFY(!N13(p.form)->isChecked());

    // Cancelled: the face stays, the picker's style is applied.
    p.form.pickers().FontDialog3 = Font("DejaVu Sans Mono", 8, true, false);
    p.fonts->answers = {std::nullopt};
    p.Trigger("Mystring1");
    // The cancelled picker held bold "DejaVu Sans Mono". Bold arrives and the earlier italic goes,
    // but the face is still the one confirmed before.
    QCOMPARE(Edit1(p.form)->font().family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(Edit1(p.form)->font().bold());
    QVERIFY(!Edit1(p.form)->font().italic());
    QCOMPARE(Edit1(p.form)->font().pointSize(), 8);
  }

  // The numbers say how many dialogs a command opens. N9 opens three because it asks once for each
  // button; the other commands open one.
  void everyCommandClearsTheRestoreMarkAlsoWhenCancelled_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("colourDialogs");
    QTest::addColumn<int>("fontDialogs");
    QTest::newRow("N6") << "N6" << 1 << 0;
    QTest::newRow("N21") << "N21" << 1 << 0;
    QTest::newRow("N16") << "N16" << 1 << 0;
    QTest::newRow("N9") << "N9" << 3 << 0;
    QTest::newRow("User1") << "User1" << 1 << 0;
    QTest::newRow("Cpu1") << "Cpu1" << 1 << 0;
    QTest::newRow("Mystring2") << "Mystring2" << 1 << 0;
    QTest::newRow("User2") << "User2" << 0 << 1;
    QTest::newRow("Cpu2") << "Cpu2" << 0 << 1;
    QTest::newRow("Mystring1") << "Mystring1" << 0 << 1;
  }

  void everyCommandClearsTheRestoreMarkAlsoWhenCancelled() {
    QFETCH(QString, item);
    QFETCH(int, colourDialogs);
    QFETCH(int, fontDialogs);
    Preferences p;
    // The mark has to be set at the start, or finding it cleared after the command would prove
    // nothing.
    QVERIFY(N13(p.form)->isChecked());
    const std::map<QString, QColor> colours = p.Colours();
    // One Cancel is queued for each dialog the row expects; the counts below then catch a command
    // that opens more or fewer.
    p.colors->answers.assign(size_t(colourDialogs), std::nullopt);
    p.fonts->answers.assign(size_t(fontDialogs), std::nullopt);
    p.Trigger(item);
    QVERIFY(!N13(p.form)->isChecked());
    QCOMPARE(int(p.colors->opened_with.size()), colourDialogs);
    QCOMPARE(int(p.fonts->opened_with.size()), fontDialogs);
    QCOMPARE(p.colors->unexpected + p.fonts->unexpected, 0);
    QCOMPARE(p.Colours(), colours);
    // A cancelled font command still applies the picker's size and style. The untouched pickers
    // hold 8 regular, so both looks remain equal to the default.
    QCOMPARE(p.form.UserLook(), LineLook{});
    QCOMPARE(p.form.ReplyLook(), LineLook{});
  }

  // Changes the colours, fonts and auxiliary windows first, checks the state after N13, and then
  // sends one more turn to see that new lines use the defaults too.
  void restoreReturnsEveryDefault() {
    Preferences p;
    // Change everything the restore resets.
    p.colors->answers = {kTeal, kTeal, kTeal, kRed, kGreen, kBlue, kTeal, kTeal, kRed};
    // The nine answers are used up in this order: teal for N6, N21 and N16, then red, green and
    // blue for the three dialogs of N9, teal for User1 and Cpu1, and red for Mystring2. Reordering
    // the commands would hand the colours to other targets.
    for (const char* item : {"N6", "N21", "N16", "N9", "User1", "Cpu1", "Mystring2"}) {
      p.Trigger(item);
    }
    p.fonts->answers = {Font("DejaVu Serif", 14, true, false),
                        Font("DejaVu Serif", 20, false, true),
                        Font("DejaVu Sans Mono", 8, false, true)};
    // User2 takes the bold 14-point font, Cpu2 the italic 20-point one and Mystring1 the italic
    // "DejaVu Sans Mono", which the input line's checks below rely on.
    for (const char* item : {"User2", "Cpu2", "Mystring1"}) p.Trigger(item);
    // The path, the interval and the height of Form3 are moved off their defaults, so the values
    // read after the restore cannot simply be the initial ones.
    TypeText(Form2(p.form)->Edit1, QStringLiteral("x"));
    Form2(p.form)->SpinEdit1->setValue(500);
    Form3(p.form)->SetOuterHeight(TForm3::kExpandedHeight);
    p.SendTurn(QStringLiteral("абв"));
    // Kept to show that the restore resets the looks without adding or removing lines in the view.
    const int lines = RichEdit1(p.form)->LineCount();
    const std::map<QString, QColor> changed = p.Colours();
    // Makes sure the commands really changed something before the restore is judged.
    QCOMPARE(changed.at("view"), kTeal);

    p.Trigger("N13");
    QVERIFY(N13(p.form)->isChecked());
    for (const auto& [name, colour] : p.Colours()) {
      // The three captions and the input text return to black; the remaining entries, which are
      // the backgrounds of window, view and input line, return to silver.
      const bool caption =
          name == "send" || name == "undo" || name == "layout" || name == "input text";
      QCOMPARE(colour, caption ? kBlack : kSilver);
    }
    // The input line: bold, in the face the user chose, 8 points.
    QCOMPARE(Edit1(p.form)->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(Edit1(p.form)->font().bold());
    QVERIFY(!Edit1(p.form)->font().italic());
    QCOMPARE(Edit1(p.form)->font().pointSize(), 8);
    QCOMPARE(p.form.pickers().ColorDialog1, kBlack);
    QCOMPARE(p.form.pickers().ColorDialog2, kBlack);
    QCOMPARE(p.form.pickers().ColorDialog3, kBlack);
    QCOMPARE(Describe(p.form.pickers().FontDialog1), QStringLiteral("MS Sans Serif 8 regular"));
    QCOMPARE(Describe(p.form.pickers().FontDialog2), QStringLiteral("MS Sans Serif 8 regular"));
    // The input line's picker keeps its style.
    QCOMPARE(Describe(p.form.pickers().FontDialog3), QStringLiteral("MS Sans Serif 8 italic"));
    QCOMPARE(Form2(p.form)->Path(), std::string("D:\\Txt.Dat"));
    QCOMPARE(Form2(p.form)->Interval(), 1000);
    QCOMPARE(Form3(p.form)->OuterHeight(), 179);
    QCOMPARE(RichEdit1(p.form)->LineCount(), lines);
    QCOMPARE(p.colors->unexpected + p.fonts->unexpected, 0);

    // New lines in black "MS Sans Serif" 8 regular, on both sides.
    QCOMPARE(p.form.UserLook(), LineLook{});
    QCOMPARE(p.form.ReplyLook(), LineLook{});
    const auto [echo, reply] = p.SendTurn(QStringLiteral("где"));
    CompareFormat(echo, kBlack, "MS Sans Serif", 8, false, false);
    CompareFormat(reply, kBlack, "MS Sans Serif", 8, false, false);
    // Sending a turn is not an appearance command, so the mark set by the restore survives it.
    QVERIFY(N13(p.form)->isChecked());
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  // The restored state differs from the one at creation in one point: the input line starts
  // regular and comes out bold.
  void restoreOnAnUnchangedWindowBoldsTheInputLine() {
    Preferences p;
    QVERIFY(!Edit1(p.form)->font().bold());
    p.Trigger("N13");
    QVERIFY(N13(p.form)->isChecked());
    QVERIFY(Edit1(p.form)->font().bold());
    QCOMPARE(Edit1(p.form)->font().family(), QStringLiteral("MS Sans Serif"));
    // The restore asks nothing: neither picker was opened.
    QCOMPARE(p.colors->opened_with.size() + p.fonts->opened_with.size(), size_t(0));
  }

  // Each row names one control, one of its measures and the value in either mode. SpeedButton1,
  // for example, moves its left edge from 496 to 710 and back.
  void fullScreenSetsFixedSizes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("full");
    QTest::addColumn<int>("normal");
    QTest::newRow("TabControl1 width") << "TabControl1"
                                       << "width" << 799 << 588;
    QTest::newRow("TabControl1 height") << "TabControl1"
                                        << "height" << 507 << 313;
    QTest::newRow("RichEdit1 width") << "RichEdit1"
                                     << "width" << 793 << 581;
    QTest::newRow("RichEdit1 height") << "RichEdit1"
                                      << "height" << 499 << 305;
    QTest::newRow("TabControl2 width") << "TabControl2"
                                       << "width" << 799 << 585;
    QTest::newRow("TabControl2 top") << "TabControl2"
                                     << "top" << 507 << 312;
    QTest::newRow("SpeedButton1 left") << "SpeedButton1"
                                       << "left" << 710 << 496;
    QTest::newRow("SpeedButton3 left") << "SpeedButton3"
                                       << "left" << 667 << 453;
    QTest::newRow("SpeedButton2 left") << "SpeedButton2"
                                       << "left" << 640 << 426;
    QTest::newRow("Edit1 width") << "Edit1"
                                 << "width" << 635 << 422;
  }

  void fullScreenSetsFixedSizes() {
    QFETCH(QString, control);
    QFETCH(QString, property);
    QFETCH(int, full);
    QFETCH(int, normal);
    Preferences p;
    auto* widget = p.form.findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    // Reads the geometry afresh on each call, so the same lambda serves before and after the
    // switch. Any property other than width, height or top is taken as left.
    auto value = [&] {
      const QRect g = widget->geometry();
      if (property == "width") return g.width();
      if (property == "height") return g.height();
      return property == "top" ? g.top() : g.left();
    };
    // The whole rectangle is kept, so the way back is checked on all four values and not just on
    // the row's own.
    const QRect at_creation = widget->geometry();
    QCOMPARE(value(), normal);
    p.Trigger("N40");
    QCOMPARE(value(), full);
    p.Trigger("N40");
    QCOMPARE(widget->geometry(), at_creation);
  }

  // Unlike the table test above, this one shows the window, because the maximised state, the
  // position and the status bar depend on a window that is really displayed.
  void fullScreenTwiceReturnsTheWindowAsCreated() {
    Preferences p;
    p.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.form));
    QTRY_VERIFY(!Timer7(p.form)->isActive());  // the start-up shake is over
    // A known position to come back to. It is set after Timer7 has stopped, since a shake still
    // running could move the window away from it.
    p.form.move(40, 30);
    const QSize size = p.form.size();
    const QRect status = StatusBar1(p.form)->geometry();
    // These controls keep their height in both modes, and all but TabControl2 their y as well; the
    // top of TabControl2 goes from 312 to 507. The rectangles in before match this list by index.
    const QList<QWidget*> untouched_heights = {TabControl2(p.form), Edit1(p.form),
                                               SpeedButton1(p.form), SpeedButton2(p.form),
                                               SpeedButton3(p.form)};
    QList<QRect> before;
    for (QWidget* widget : untouched_heights) before << widget->geometry();
    // Cleared beforehand, so the last check can show that the switch does not set the mark either.
    N13(p.form)->setChecked(false);

    p.Trigger("N40");
    QVERIFY(N40(p.form)->isChecked());
    // The caption names the mode the next click leads to, not the current one.
    QCOMPARE(N40(p.form)->text(), QStringLiteral("Normal"));
    QVERIFY(p.form.windowState().testFlag(Qt::WindowMaximized));
    for (qsizetype i = 0; i < untouched_heights.size(); ++i) {
      QCOMPARE(untouched_heights[i]->height(), before[i].height());
      if (untouched_heights[i] != TabControl2(p.form))
        QCOMPARE(untouched_heights[i]->y(), before[i].y());
    }
    // The window system may apply the new size later, so the check is repeated until it holds or
    // times out. The same goes for size and position on the way back.
    QTRY_VERIFY(p.form.height() > size.height());
    // The status bar stays at the bottom edge.
    QTRY_COMPARE(StatusBar1(p.form)->geometry().bottom(), p.form.height() - 1);
    QCOMPARE(StatusBar1(p.form)->height(), 19);

    p.Trigger("N40");
    QVERIFY(!N40(p.form)->isChecked());
    QCOMPARE(N40(p.form)->text(), QStringLiteral("Full Screen"));
    QVERIFY(!p.form.windowState().testFlag(Qt::WindowMaximized));
    QTRY_COMPARE(p.form.size(), size);
    QTRY_COMPARE(p.form.pos(), QPoint(40, 30));
    // Equal minimum and maximum sizes mean the window is again of fixed size, so the user cannot
    // resize it.
    QCOMPARE(p.form.minimumSize(), p.form.maximumSize());
    QCOMPARE(StatusBar1(p.form)->geometry(), status);
    for (qsizetype i = 0; i < untouched_heights.size(); ++i) {
      QCOMPARE(untouched_heights[i]->geometry(), before[i]);
    }
    // The switch leaves the restore mark alone.
    QVERIFY(!N13(p.form)->isChecked());
    QCOMPARE(p.colors->opened_with.size() + p.fonts->opened_with.size(), size_t(0));
  }
};

// Supplies main with a QApplication and runs the slots above. The class with Q_OBJECT is defined
// in this .cpp, so its generated moc code has to be included after it.
QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
