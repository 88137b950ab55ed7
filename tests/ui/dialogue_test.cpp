// The conversation in the window: the dialogue view's lines and looks, the input line's limits,
// a turn through the send shortcut, new dialogue, undo, and the exit with its log record.
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include "phrasebase/PhraseList.h"
#include "text/Cp1251.h"
#include "ui/QtText.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::Cue;
using besedka::LineLook;
using besedka::TForm1;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::LogRecord;
using besedka::testing::RichEdit1;
using besedka::testing::SerifBoldLook;
using besedka::testing::SpeedButton1;
using besedka::testing::SpeedButton2;
using besedka::testing::SpeedButton3;
using besedka::testing::StatusBar1;
using besedka::testing::TabControl1;
using besedka::testing::TabControl2;
using besedka::testing::Timer7;
using besedka::testing::TranscriptLines;
using besedka::testing::TypeText;
using besedka::testing::ViewLines;
using besedka::testing::WindowFixture;

namespace {

// The view and the transcript take CP1251 bytes, so Russian literals go through here first.
std::string Cp(const char* utf8) { return besedka::Utf8ToCp1251(utf8); }

// The paragraphs the view shows, which must stay line for line what the window counts.
QStringList ShownParagraphs(const TForm1& form) {
  QStringList paragraphs;
  const QTextDocument* document = RichEdit1(form)->document();
  // A QTextDocument has at least one block even when it is empty, so walking the blocks would
  // report one empty paragraph for a view without lines. Text that is found although the view
  // counts none is returned as a marker row, which makes the comparison fail.
  if (RichEdit1(form)->LineCount() == 0) {
    if (!document->toPlainText().isEmpty()) paragraphs << "<text in an empty view>";
    return paragraphs;
  }
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    paragraphs << block.text();
  }
  return paragraphs;
}

}  // namespace

// Each test gets its own WindowFixture with its own base folder. Some tests write straight into
// the view, others run whole turns through the send button and then compare the view, the
// transcript and the files.
class DialogueTest : public QObject {
  Q_OBJECT

 private slots:
  void viewCountsEveryLineItAppends() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(form.ViewLine(0), std::string());
    form.AppendToView(Cp("Привет."), LineLook{});
    form.AppendToView("", LineLook{});
    // CR LF counts as one line break, and a lone LF or CR as one each. This text therefore makes
    // four lines, the last one empty after the closing CR, and with the two before it six.
    form.AppendToView(Cp("раз\r\nдва\nтри\r"), LineLook{});
    const QStringList expected = {"Привет.", "", "раз", "два", "три", ""};
    QCOMPARE(ViewLines(form), expected);
    QCOMPARE(ShownParagraphs(form), expected);
    // The six lines have the indexes 0 to 5. An index outside them, on either side, gives an empty
    // string.
    QCOMPARE(form.ViewLine(-1), std::string());
    QCOMPARE(form.ViewLine(6), std::string());
  }

  void removeLastTakesOneParagraphAtATime() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    // One append makes two paragraphs here. Removal goes by paragraph and not by append, so "один"
    // and "два" must go one after the other.
    form.AppendToView(Cp("один\r\nдва"), LineLook{});
    form.AppendToView(Cp("три"), LineLook{});
    RichEdit1(form)->RemoveLast();
    QCOMPARE(ShownParagraphs(form), QStringList({"один", "два"}));
    RichEdit1(form)->RemoveLast();
    RichEdit1(form)->RemoveLast();
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(ShownParagraphs(form), QStringList());
    RichEdit1(form)->RemoveLast();  // nothing to remove
    QCOMPARE(form.ViewLineCount(), 0);
    form.AppendToView(Cp("снова"), LineLook{});
    // The first line after the view was emptied must fill the document's remaining empty block,
    // not follow it as a second paragraph.
    QCOMPARE(ShownParagraphs(form), QStringList({"снова"}));
  }

  void everyLineIsCentredInItsOwnLook() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    const LineLook user = SerifBoldLook();
    // Sets only the colour and the italics; the font name, the size of 8 and the normal weight
    // checked further down are the defaults of LineLook.
    LineLook reply;
    reply.color = {0, 128, 128};
    reply.italic = true;
    form.AppendToView(Cp("Вопрос?"), user);
    form.AppendToView(Cp("Ответ."), reply);
    const QTextBlock first = RichEdit1(form)->document()->begin();
    const QTextBlock second = first.next();
    for (const QTextBlock& block : {first, second}) {
      // The mask drops the vertical alignment bits, leaving the horizontal part for the
      // comparison.
      QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    // Each line is written in one look, so the format of its first fragment is taken for the whole
    // line.
    const QTextCharFormat a = first.begin().fragment().charFormat();
    QCOMPARE(a.foreground().color(), QColor(255, 255, 0));
    QCOMPARE(a.fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
    QCOMPARE(a.fontPointSize(), 12.0);
    QCOMPARE(a.fontWeight(), int(QFont::Bold));
    QVERIFY(!a.fontItalic());
    const QTextCharFormat b = second.begin().fragment().charFormat();
    QCOMPARE(b.foreground().color(), QColor(0, 128, 128));
    QCOMPARE(b.fontFamilies().toStringList(), QStringList{"MS Sans Serif"});
    QCOMPARE(b.fontPointSize(), 8.0);
    QCOMPARE(b.fontWeight(), int(QFont::Normal));
    QVERIFY(b.fontItalic());
  }

  // The look the view gives text added now: the font at its insertion point, in the colour asked.
  void lookOfNewText_data() {
    // A comma-separated list of steps, done in this order before the look is asked for.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("a view that never held a line") << ""
                                                   << "MS Sans Serif" << 8 << false << false;
    QTest::newRow("after a line: its font") << "line"
                                            << "DejaVu Serif" << 12 << true << false;
    QTest::newRow("the insertion point changed after the line")
        << "line, insertion point"
        << "DejaVu Sans Mono" << 14 << false << true;
    // The first line is in the serif face and the second in the default one. Serif is expected
    // because the selection covers the first line, although the second is the last in the view.
    QTest::newRow("a selection: its font") << "line, line, selection"
                                           << "DejaVu Serif" << 12 << true << false;
    // Clearing removes the text but not the font at the insertion point, so the next text still
    // gets the font of the removed line.
    QTest::newRow("after new dialogue") << "line, clear"
                                        << "DejaVu Serif" << 12 << true << false;
  }
  void lookOfNewText() {
    QFETCH(QString, before);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    besedka::DialogueView& view = *RichEdit1(form);
    const LineLook first = SerifBoldLook();
    const LineLook plain;
    // Skipping empty parts makes the empty string a list of no steps, which is the row with the
    // untouched view.
    for (const QString& step : before.split(", ", Qt::SkipEmptyParts)) {
      if (step == "line") {
        // Only the first line gets the serif look and later ones the default, so the two can be
        // told apart by their font.
        view.Append(Cp("Привет."), view.LineCount() == 0 ? first : plain);
      } else if (step == "insertion point") {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("DejaVu Sans Mono")});
        format.setFontPointSize(14);
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(true);
        // With nothing selected this changes no text, only the format of what is inserted next.
        view.mergeCurrentCharFormat(format);
      } else if (step == "selection") {
        QTextCursor selection(view.document()->firstBlock());
        // KeepAnchor leaves the start of the selection in place, so the whole first line becomes
        // selected.
        selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        view.setTextCursor(selection);
      } else if (step == "clear") {
        view.Clear();
      }
    }
    LineLook expected;
    // The colour is the one passed in, for each row, although the first line is written in yellow.
    // Only the font parts come from the insertion point.
    expected.color = {0, 128, 128};
    expected.font_name = family.toStdString();
    expected.font_size = points;
    expected.bold = bold;
    expected.italic = italic;
    QCOMPARE(view.LookOfNewText({0, 128, 128}), expected);
  }

  // What the input line shows, and hands to a turn, for what is typed.
  void inputLineHoldsWhatCodePage1251Can_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Russian") << "Привет, ёжик!"
                             << "Привет, ёжик!";
    QTest::newRow("Latin and signs") << "Hello №5 «да» — €"
                                     << "Hello №5 «да» — €";
    QTest::newRow("CJK") << "日本"
                         << "??";
    QTest::newRow("Greek among Russian") << "да λ нет"
                                         << "да ? нет";
    // The sign is a surrogate pair, two UTF-16 units, and must still give a single question mark.
    QTest::newRow("outside the BMP") << "смайл 😀!"
                                     << "смайл ?!";
    QTest::newRow("a real question mark") << "как?"
                                          << "как?";
  }
  void inputLineHoldsWhatCodePage1251Can() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), typed);
    QCOMPARE(Edit1(form)->text(), shown);
    // The turn is handed the CP1251 form of the text shown, with the replacements already made,
    // and not of what was typed.
    QCOMPARE(form.InputLine(), besedka::ToCp1251(shown));
    Edit1(form)->clear();
    Edit1(form)->setText(typed);  // pasted or set, the same
    QCOMPARE(Edit1(form)->text(), shown);
  }

  void inputLineTakesAtMost255Characters() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QString(300, QChar(u'ж')));
    QCOMPARE(Edit1(form)->text(), QString(255, QChar(u'ж')));
    // CP1251 uses one byte for a character, so the limit of 255 characters is also 255 bytes.
    QCOMPARE(form.InputLine().size(), size_t{255});
  }

  void editingTheInputLineSoundsTheKeyboardCue() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QStringLiteral("да"));
    form.ClearInput();
    form.ClearInput();  // an empty line is no change
    // Two typed letters give two cues, the first clearing a third, and the second clearing none: 2
    // + 1 + 0 = 3.
    QCOMPARE(fixture.cues().played, std::vector<Cue>(3, Cue::kKeyboard));
  }

  void insertRunsATurnThroughTheWindow() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    TypeText(Edit1(form), QStringLiteral("привет"));
    // Runs one tick of the poller by hand before the key is pressed, instead of waiting for the
    // timer.
    form.Timer1Timer();
    QTest::keyClick(Edit1(form), Qt::Key_Insert);
    // The echo is not the raw input: "привет" is shown with a capital letter and a full stop.
    QCOMPARE(ViewLines(form), QStringList({"Привет.", "Понятно."}));
    // The transcript holds the same two lines as the view, each with its speaker in front.
    QCOMPARE(TranscriptLines(form), QStringList({"USER:     Привет.", "CPU:     Понятно."}));
    QCOMPARE(Edit1(form)->text(), QString());
    // The echo in the user look, the reply in the reply look.
    const QTextBlock echo = RichEdit1(form)->document()->begin();
    QCOMPARE(echo.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 0));
    // All nine controls show the not-allowed cursor after the turn.
    QWidget* const nine[] = {Edit1(form),        &form,
                             RichEdit1(form),    SpeedButton1(form),
                             SpeedButton2(form), SpeedButton3(form),
                             StatusBar1(form),   TabControl1(form),
                             TabControl2(form)};
    // This is the state after a completed turn; a turn that fails leaves the wait cursor on the
    // input line instead, as a later test checks.
    for (QWidget* control : nine)
      QCOMPARE(int(control->cursor().shape()), int(Qt::ForbiddenCursor));
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  void insertWithAnEmptyLineDoesNothing() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    QVERIFY(fixture.ShowActive());
    form.Timer1Timer();
    QTest::keyClick(Edit1(form), Qt::Key_Insert);
    // An empty line must leave no echo, no reply and no transcript row.
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(form.session().transcript().lines().Count(), 0);
  }

  // A line of white space (set, as a paste would) says nothing: it is cleared as a line of
  // control characters is, and nothing is shown or learned, though a turn before it could learn.
  void aLineOfWhiteSpaceIsClearedAndNothingLearned_data() {
    QTest::addColumn<QString>("blank");
    QTest::newRow("spaces") << "   ";
    QTest::newRow("a tab") << "\t";
    QTest::newRow("spaces and tabs") << " \t  \t ";
  }
  void aLineOfWhiteSpaceIsClearedAndNothingLearned() {
    QFETCH(QString, blank);
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QStringLiteral("привет"));
    form.SpeedButton1Click();
    // Saves run in the background. Without waiting here, the rows read below as the state before
    // could still be changed by the first turn.
    form.FinishSaves();
    const QStringList view = ViewLines(form);
    const QStringList transcript = TranscriptLines(form);
    QList<QStringList> files;
    for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat"}) files << fixture.ReadBase(name);

    Edit1(form)->setText(blank);
    // Makes sure the input line took the blank text as it is, so that the clearing checked after
    // the click is the work of the turn.
    QCOMPARE(Edit1(form)->text(), blank);
    form.SpeedButton1Click();
    QCOMPARE(Edit1(form)->text(), QString());
    QCOMPARE(ViewLines(form), view);
    QCOMPARE(TranscriptLines(form), transcript);
    // A save wrongly started by the blank line would have to finish before the files are read
    // again, or the comparison could miss it.
    form.FinishSaves();
    QList<QStringList> after;
    for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat"}) after << fixture.ReadBase(name);
    QCOMPARE(after, files);
    QVERIFY(ErrorBoxTexts().isEmpty());
  }

  void aFailingTurnReportsTheFileAndKeepsTheEcho() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    // The turn needs this file, so removing it after the window is set up makes the turn fail on
    // its way.
    QFile::remove(QString::fromStdString((fixture.folder() / "Base/W2.Dat").string()));
    TypeText(Edit1(form), QStringLiteral("привет"));
    form.SpeedButton1Click();
    const QString missing = QString::fromStdString((fixture.folder() / "Base/W2.Dat").string());
    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot open file " + missing + ": no such file or directory"});
    // The echo is shown before the file is needed and is not taken back.
    QCOMPARE(ViewLines(form), QStringList{"Привет."});
    // The input is cleared only by a turn that gets through, so the phrase is still there to be
    // sent again.
    QCOMPARE(Edit1(form)->text(), QStringLiteral("привет"));
    // The turn stopped before the step that sets the not-allowed cursor, so the wait cursor stays.
    QCOMPARE(int(Edit1(form)->cursor().shape()), int(Qt::WaitCursor));
  }

  void newDialogueClearsViewTranscriptAndInput() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QStringLiteral("привет"));
    form.SpeedButton1Click();
    // Typed but not sent, so that there is also something in the input line to clear.
    TypeText(Edit1(form), QStringLiteral("ещё"));
    // Stopped first, so that an active timer at the end can only have been started by N2Click.
    Timer7(form)->stop();
    form.N2Click();
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(ShownParagraphs(form), QStringList());
    QCOMPARE(form.session().transcript().lines().Count(), 0);
    QCOMPARE(Edit1(form)->text(), QString());
    QVERIFY(Timer7(form)->isActive());  // the shake starts
    // The conversation state carries on.
    QCOMPARE(besedka::FromCp1251(form.session().state().PrevReply), QStringLiteral("Понятно."));
  }

  void undoTakesOneLineFromViewAndTranscript() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    TypeText(Edit1(form), QStringLiteral("привет"));
    form.SpeedButton1Click();
    Timer7(form)->stop();
    form.SpeedButton2Click();
    // One press takes one line and not the whole turn: the reply goes and the echo stays, in the
    // view and in the transcript alike.
    QCOMPARE(ViewLines(form), QStringList{"Привет."});
    QCOMPARE(ShownParagraphs(form), QStringList{"Привет."});
    QCOMPARE(TranscriptLines(form), QStringList{"USER:     Привет."});
    QVERIFY(Timer7(form)->isActive());
    // Takes the remaining echo, so the press after it meets an empty view and an empty transcript.
    form.N15Click();           // Ctrl+Z presses the same button
    form.SpeedButton2Click();  // nothing left: nothing happens
    QCOMPARE(form.ViewLineCount(), 0);
    QCOMPARE(form.session().transcript().lines().Count(), 0);
  }

  void undoRemovesAMultiLineReplyOneLineAtATime() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.AppendToView(Cp("первая\r\nвторая"), LineLook{});
    // The speaker stands only before the first line; the second line of the reply is a transcript
    // row of its own. Both records thus have two rows, and one press takes the last row of each,
    // which keeps them in step.
    form.AppendToTranscript(Cp("CPU:     первая\r\nвторая"));
    form.SpeedButton2Click();
    QCOMPARE(ViewLines(form), QStringList{"первая"});
    QCOMPARE(TranscriptLines(form), QStringList{"CPU:     первая"});
  }

  void exitAppendsTheLogRecordAndCloses() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    // The first row is a heading and not a phrase, so these three rows are logged as 2 phrases.
    fixture.WriteBase("Words.Dat", {"Фразы", "КЛЮЧ^ответ;", "ДРУГОЙ^ещё;"});
    TForm1& form = fixture.CreateSettled();
    form.show();
    TypeText(Edit1(form), QStringLiteral("ключ"));
    form.SpeedButton1Click();
    form.N4Click();
    QVERIFY(ErrorBoxTexts().isEmpty());
    QVERIFY(!form.isVisible());
    // The reply is the text of the matching row, "КЛЮЧ^ответ;", after the "^" and without the
    // closing semicolon. The exit writes it to the log together with the echo.
    QCOMPARE(fixture.ReadBase("Log.Lorvan"), LogRecord(2, {"USER:     Ключ.", "CPU:     ответ"}));
  }

  void exitWithAnEmptyTranscriptAfterAnEarlierRecord() {
    WindowFixture fixture;
    fixture.WriteBase("Log.Lorvan", {"старая запись"});
    TForm1& form = fixture.CreateSettled();
    form.N4Click();
    const QStringList log = fixture.ReadBase("Log.Lorvan");
    // The old row, one empty row and the six rows of the new record make eight, even though
    // nothing was said. The old row stays first, as the record is added at the end.
    QCOMPARE(log.size(), 8);
    QCOMPARE(log[0], QStringLiteral("старая запись"));
    QCOMPARE(log[1], QString());
    QCOMPARE(log[6], QStringLiteral("//Загружено фраз выученных программой: 0"));
    QCOMPARE(log[7], QString(53, u'='));
  }

  void failedExitReportsAndStaysOpen() {
    WindowFixture fixture;
    TForm1& form = fixture.CreateSettled();
    form.show();
    const auto log = fixture.folder() / "Base/Log.Lorvan";
    // The exit adds to an existing log, so removing the file is enough to make it fail.
    QVERIFY(QFile::remove(QString::fromStdString(log.string())));
    form.N4Click();
    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot open file " + QString::fromStdString(log.string()) +
                         ": no such file or directory"});
    // The window closes only after the record is written; when that fails, the conversation stays
    // on the screen.
    QVERIFY(form.isVisible());
    // The failed attempt must not leave a newly created log behind.
    QVERIFY(!QFile::exists(QString::fromStdString(log.string())));
  }

  void closeControlWritesNoLog() {
    WindowFixture fixture;
    fixture.WriteOneRowReplies();
    TForm1& form = fixture.CreateSettled();
    form.show();
    TypeText(Edit1(form), QStringLiteral("привет"));
    // A turn is held first, so there is a transcript that an exit through N4Click would have
    // written to the log.
    form.SpeedButton1Click();
    QVERIFY(form.close());
    QCOMPARE(fixture.folder().ReadBytes("Base/Log.Lorvan"), std::string());
  }
};

QTEST_MAIN(DialogueTest)
#include "dialogue_test.moc"
