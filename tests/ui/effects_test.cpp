// The window effects and idle remarks in the real main window: the shake's moves and rest
// position, the closing animation's geometry, frames, cue and exit, a failed exit, and the idle
// remark in ColorDialog1's colour outside the transcript.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "text/Cp1251.h"
#include "ui/QtText.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::ChatSession;
using besedka::Cue;
using besedka::LineLook;
using besedka::TForm1;
using besedka::WorkFolder;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::FixedClock;
using besedka::testing::LogRecord;
using besedka::testing::N1;
using besedka::testing::N11;
using besedka::testing::N5;
using besedka::testing::RecordingCues;
using besedka::testing::RichEdit1;
using besedka::testing::SerifBoldLook;
using besedka::testing::TempFolder;
using besedka::testing::Timer1;
using besedka::testing::Timer2;
using besedka::testing::Timer4;
using besedka::testing::Timer5;
using besedka::testing::Timer6;
using besedka::testing::Timer7;
using besedka::testing::TypeText;
using besedka::testing::WindowFixture;

namespace {

// The cast to int is needed because QCOMPARE wants both sides to have the same type, and the tests
// compare with int values.
int CountOf(const std::vector<Cue>& played, Cue cue) {
  return static_cast<int>(std::count(played.begin(), played.end(), cue));
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// The main window with the program's own generator, recording every move the effects make
// through the window interface, and what the window showed at that moment.
class RecordingForm : public TForm1 {
 public:
  struct Move {
    char edge;  // 't' for the top edge, 'l' for the left one
    int asked;
    // pos() of a window includes its frame, so this is the outer top left corner, read after the
    // move was made.
    QPoint frame_after;
    bool input_read_only;
    bool menus_enabled;
  };

  using TForm1::TForm1;

  // The base class moves the window first. Recorded the other way round, frame_after would hold
  // the position before the move.
  void SetTop(int top) override {
    TForm1::SetTop(top);
    Record('t', top);
  }
  void SetLeft(int left) override {
    TForm1::SetLeft(left);
    Record('l', left);
  }

  std::vector<Move> moves;

 private:
  void Record(char edge, int asked) {
    moves.push_back({edge, asked, pos(), besedka::testing::Edit1(*this)->isReadOnly(),
                     besedka::testing::N1(*this)->menuAction()->isEnabled()});
  }
};

struct RecordingFixture {
  RecordingFixture() {
    folder.CopyDefaultData();
    auto recording = std::make_unique<RecordingCues>();
    // The raw pointer is taken before the move below, which leaves recording empty. The form owns
    // the cues from then on, so this pointer is valid as long as the form lives.
    cues = recording.get();
    TForm1::Services services;  // the program's own generator
    services.clock = std::make_unique<FixedClock>();
    services.cues = std::move(recording);
    session = std::make_unique<ChatSession>(WorkFolder(folder.path()));
    form = std::make_unique<RecordingForm>(*session, std::move(services));
    // With these stopped, the shakes that are counted are those the test starts by itself.
    for (QTimer* timer : {Timer1(*form), Timer5(*form), Timer7(*form)}) timer->stop();
    form->Timer3Timer();
  }

  // Destruction runs from the bottom up: the form goes before the session it refers to, and the
  // folder goes last.
  TempFolder folder;
  RecordingCues* cues = nullptr;
  std::unique_ptr<ChatSession> session;
  std::unique_ptr<RecordingForm> form;
};

// Creates the window shown, the start-up shake done and every timer stopped, so that a test
// ticks them by hand, and the window placed at 300/200.
TForm1& CreateShownAndStill(WindowFixture& fixture) {
  TForm1& form = fixture.CreateSettled();
  form.show();
  // QVERIFY returns from a void function, and this one returns a reference, so a failed wait has
  // to end the run with qFatal.
  if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window was not exposed");
  // The start-up shake must be over before the window is placed, or its last move would put the
  // window back at 103/98.
  if (!QTest::qWaitFor([&] { return !Timer7(form)->isActive(); })) qFatal("no start-up shake");
  for (QTimer* timer : {Timer2(form), Timer4(form), Timer6(form), Timer7(form)}) timer->stop();
  form.move(300, 200);
  // Removes the start-up shake's cue, so that tests can compare the whole list with what they
  // caused themselves.
  fixture.cues().played.clear();
  return form;
}

}  // namespace

// Most tests here call the timer slots by hand and count the calls, so their results do not depend
// on the speed of the machine. Those that wait for a real timer do it with the QTRY macros.
class EffectsTest : public QObject {
  Q_OBJECT

 private slots:
  // --- The shake -----------------------------------------------------------------------------

  void startUpShakeLeavesTheWindowAt103And98() {
    WindowFixture fixture;
    TForm1& form = fixture.Create();
    Timer1(form)->stop();
    // Starts well away from the rest position, so that ending at 103/98 proves the shake moved the
    // window.
    form.move(400, 300);
    form.show();
    QVERIFY(Timer7(form)->isActive());
    const QSize size = form.size();
    QTRY_VERIFY(!Timer7(form)->isActive());
    QCOMPARE(form.pos(), QPoint(103, 98));
    QCOMPARE(form.size(), size);
    // The cue belongs to the shake as a whole and is not repeated for its jumps.
    QCOMPARE(CountOf(fixture.cues().played, Cue::kShake), 1);
    QVERIFY(!Edit1(form)->isReadOnly());
    for (QMenu* menu : {N1(form), N5(form), N11(form)}) QVERIFY(menu->menuAction()->isEnabled());
  }

  void everyShakeMovesWithinItsBoundsAndEndsAtTheRestPosition() {
    RecordingFixture fixture;
    RecordingForm& form = *fixture.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int shake = 0; shake < 8; ++shake) {
      // Another starting point for each shake, from 500/0 to 80/280, to show that the end does not
      // depend on the start.
      form.move(500 - 60 * shake, 40 * shake);
      form.moves.clear();
      Timer7(form)->start();
      // The slot runs the whole shake before it returns, so the recorded moves can be checked at
      // once, without waiting for events.
      form.Timer7Timer();
      QVERIFY(!Timer7(form)->isActive());

      const std::vector<RecordingForm::Move>& moves = form.moves;
      QVERIFY(moves.size() % 2 == 0);
      // A jump is two moves, top and left, and the last pair is the return to rest. 252 recorded
      // moves are 126 pairs, which makes 125 jumps.
      const int jumps = static_cast<int>(moves.size() / 2) - 1;
      QVERIFY2(jumps >= 125 && jumps <= 250, qPrintable(QString::number(jumps)));
      for (size_t i = 0; i < moves.size(); ++i) {
        const RecordingForm::Move& move = moves[i];
        // Top, then left; the window is where it was asked to be, input and menus locked.
        QCOMPARE(move.edge, i % 2 == 0 ? 't' : 'l');
        // Read after each single move, so a window that lagged behind its requests would fail here
        // even if it ended in the right place.
        QCOMPARE(move.edge == 't' ? move.frame_after.y() : move.frame_after.x(), move.asked);
        QVERIFY(move.input_read_only);
        QVERIFY(!move.menus_enabled);
        // Leaves out the last pair, which is compared with its exact values below.
        if (i + 2 < moves.size()) QVERIFY(move.asked >= 95 && move.asked <= 105);
      }
      // The top comes before the left in this pair too, so 98 is the y and 103 the x of the rest
      // position.
      QCOMPARE(moves[moves.size() - 2].asked, 98);
      QCOMPARE(moves.back().asked, 103);
      QCOMPARE(form.pos(), QPoint(103, 98));
    }
    // The list is never cleared in this test, so eight also means that no start-up shake was heard
    // before the loop.
    QCOMPARE(CountOf(fixture.cues->played, Cue::kShake), 8);
    QVERIFY(!Edit1(form)->isReadOnly());
    QVERIFY(N5(form)->menuAction()->isEnabled());
  }

  void shakeKeepsTheCursorsTheTurnSet() {
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    // The shake locks the input and frees it again, and in doing so must not put a default cursor
    // in place of the hourglass.
    form.SetCursors(besedka::Cursor::kHourGlass);
    form.Timer7Timer();
    QCOMPARE(int(Edit1(form)->cursor().shape()), int(Qt::WaitCursor));
  }

  void newDialogueAndUndoShakeAgain_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("new dialogue") << "N2";
    QTest::newRow("undo") << "SpeedButton2";
  }
  void newDialogueAndUndoShakeAgain() {
    QFETCH(QString, command);
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    form.AppendToView(besedka::Utf8ToCp1251("Привет."), LineLook{});
    if (command == "N2") {
      form.N2Click();
    } else {
      form.SpeedButton2Click();
    }
    // The commands only start Timer7. The shake itself comes when the timer fires, hence the wait
    // on the next line.
    QVERIFY(Timer7(form)->isActive());
    QTRY_VERIFY(!Timer7(form)->isActive());
    QCOMPARE(form.pos(), QPoint(103, 98));
    // Compares the whole list, so a second shake or a cue of another kind would fail as well.
    QCOMPARE(fixture.cues().played, std::vector<Cue>{Cue::kShake});
  }

  // --- The closing animation -----------------------------------------------------------------

  void closingAnimationAfterTicks_data() {
    // The rows stand on both sides of the points where something changes. The height loses 8
    // pixels a tick, 400 after 50 ticks, and the width loses 10 a tick, 790 after 79.
    QTest::addColumn<int>("ticks");
    QTest::newRow("1") << 1;
    QTest::newRow("9, before the cue") << 9;
    QTest::newRow("10, the first cue") << 10;
    QTest::newRow("50, height at its smallest") << 50;
    QTest::newRow("79, both at their smallest") << 79;
  }
  void closingAnimationAfterTicks() {
    QFETCH(int, ticks);
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    // frameGeometry() counts the window's border and title bar and size() does not, so their
    // difference is the frame, which does not shrink.
    const QSize outer = form.frameGeometry().size();
    // The smallest window: one pixel of client area inside the frame.
    const QSize smallest = outer - form.size() + QSize(1, 1);
    form.StartFarewellClose();
    QVERIFY(Timer4(form)->isActive());
    for (int i = 0; i < ticks; ++i) form.Timer4Timer();

    QCOMPARE(form.closing().tag(), ticks);
    // Each tick moves the window 3 left and 2 up, also after the size has reached its smallest:
    // 273/182 after 9 ticks, 63/42 after 79.
    QCOMPARE(form.pos(), QPoint(300 - 3 * ticks, 200 - 2 * ticks));
    QCOMPARE(form.frameGeometry().size(),
             QSize(std::max(outer.width() - 10 * ticks, smallest.width()),
                   std::max(outer.height() - 8 * ticks, smallest.height())));
    // The cue sounds on each tick from the tenth on: none after 9 ticks, one after 10, and 70
    // after 79.
    QCOMPARE(CountOf(fixture.cues().played, Cue::kClose), std::max(0, ticks - 9));
    QCOMPARE(fixture.cues().played.size(), size_t(std::max(0, ticks - 9)));
    QVERIFY(Timer4(form)->isActive());
    QVERIFY(form.isVisible());
  }

  void everyClosingStepShowsAWholeCleanFrame() {
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    // Lets the move to 300/200 and its painting finish, so that the first comparison does not meet
    // leftovers of the set-up.
    QCoreApplication::processEvents();
    // Stops one tick short of the exit, which hides the window and would leave nothing to grab.
    for (int tick = 1; tick < besedka::ClosingAnimation::kExitTick; ++tick) {
      form.Timer4Timer();
      // The platform reports the new size, the window paints.
      QCoreApplication::processEvents();
      // What the screen shows (the backing store) against a fresh paint of every widget.
      const QImage shown = form.screen()->grabWindow(form.winId()).toImage();
      const QImage clean = form.grab().toImage();
      // Checked before the pixels, so that a screen image still at the previous size is reported
      // as a size difference.
      QCOMPARE(shown.size(), form.size());
      // The two images may come in different pixel formats, which QImage's comparison would treat
      // as unequal. Converting both to RGB32 leaves just the colours to compare.
      QVERIFY2(shown.convertToFormat(QImage::Format_RGB32) ==
                   clean.convertToFormat(QImage::Format_RGB32),
               qPrintable(QStringLiteral("tick %1").arg(tick)));
    }
  }

  void layoutDoesNotPutTheShrunkSizeBack() {
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    // Five ticks take 50 pixels off the width and 40 off the height.
    for (int i = 0; i < 5; ++i) form.Timer4Timer();
    const QSize shrunk = form.frameGeometry().size();
    // A longer status text asks the layout to run again.
    form.SetPanelText(0, QString(60, u'ж'));
    // Layout changes are posted as events, so they are delivered here explicitly. A layout that
    // enforced its minimum size would make the window grow back at this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCOMPARE(form.frameGeometry().size(), shrunk);
  }

  void shakeDuringTheClosingAnimationPlacesTheWindowAndShrinkingGoesOn() {
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    const QSize outer = form.frameGeometry().size();
    for (int i = 0; i < 5; ++i) form.Timer4Timer();
    form.N2Click();
    form.Timer7Timer();
    QCOMPARE(form.pos(), QPoint(103, 98));
    // The shake changes the position alone: the size is still what five ticks left, 5 * 10 and 5 *
    // 8 pixels smaller.
    QCOMPARE(form.frameGeometry().size(), outer - QSize(50, 40));
    form.Timer4Timer();
    // The sixth tick starts from where the shake left the window: 103 - 3 and 98 - 2. Counted from
    // the original 300/200, it would be at 282/188.
    QCOMPARE(form.pos(), QPoint(100, 96));
    QCOMPARE(form.frameGeometry().size(), outer - QSize(60, 48));
  }

  void farewellTurnStartsTheAnimationAndTick80ExitsWithTheLog() {
    WindowFixture fixture;
    // With a single line in each of these files the replies are known in advance, and with an
    // empty log the record written at exit is number 1.
    fixture.WriteBase("W1.Dat", {"Хороший вопрос."});
    fixture.WriteBase("W2.Dat", {"Ну, пока."});
    fixture.WriteBase("Log.Lorvan", {});
    TForm1& form = CreateShownAndStill(fixture);
    TypeText(Edit1(form), QStringLiteral("пока"));
    form.SpeedButton1Click();
    QVERIFY(Timer4(form)->isActive());
    // A further farewell changes nothing.
    TypeText(Edit1(form), QStringLiteral("до свидания"));
    form.SpeedButton1Click();
    // Counted from the first farewell. Had the second one restarted the animation, the ticks would
    // still come to 79, but the timer must have stayed with the same count, as the tag of 80 below
    // confirms.
    for (int i = 0; i < 79; ++i) form.Timer4Timer();
    QVERIFY(form.isVisible());
    // The log is written on the exit tick and not before, so it is still empty after 79 ticks.
    QCOMPARE(fixture.ReadBase("Log.Lorvan"), QStringList());
    form.Timer4Timer();

    QVERIFY(!form.isVisible());
    QVERIFY(!Timer4(form)->isActive());
    QCOMPARE(form.closing().tag(), 80);
    // The cue sounds on the exit tick as well: ticks 10 to 80 make 71.
    QCOMPARE(CountOf(fixture.cues().played, Cue::kClose), 71);
    QVERIFY(ErrorBoxTexts().isEmpty());
    // The second turn learnt its phrase.
    QCOMPARE(fixture.ReadBase("Log.Lorvan"),
             LogRecord(1, {"USER:     Пока.", "CPU:     Ну, пока.", "USER:     До свидания.",
                           "CPU:     Ну, пока."}));
  }

  void failedExitOnTick80StopsTheAnimationAndTheWindowStaysUsable() {
    WindowFixture fixture;
    fixture.WriteBase("W2.Dat", {"Понятно."});
    TForm1& form = CreateShownAndStill(fixture);
    const auto log = fixture.folder() / "Base/Log.Lorvan";
    // With its log file gone the exit cannot write the record, which is what makes it fail.
    QVERIFY(QFile::remove(PathText(log)));
    Timer4(form)->start();
    // The real timer runs through all 80 ticks here, so the limit is raised from QTRY_VERIFY's
    // default of five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!Timer4(form)->isActive(), 10000);

    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot open file " + PathText(log) + ": no such file or directory"});
    QCOMPARE(form.closing().tag(), 80);
    // The animation keeps its own stopped state beside the timer's. It is what makes the tick
    // called by hand below do nothing, since a direct call does not ask whether the timer runs.
    QVERIFY(form.closing().stopped());
    QVERIFY(form.isVisible());
    // Later ticks and farewells do nothing more: no second box, no further shrinking.
    const QRect frame = form.frameGeometry();
    form.Timer4Timer();
    TypeText(Edit1(form), QStringLiteral("пока"));
    form.SpeedButton1Click();
    QVERIFY(!Timer4(form)->isActive());
    // Gives the event loop a moment, so that a second box or a late timer tick would have the
    // chance to appear before the checks.
    QTest::qWait(20);
    QCOMPARE(ErrorBoxTexts().size(), 1);
    QCOMPARE(form.closing().tag(), 80);
    QCOMPARE(form.frameGeometry(), frame);
    // The turn went through: the window is still usable.
    QCOMPARE(form.session().transcript().lines().Count(), 2);
    QVERIFY(!Edit1(form)->isReadOnly());
  }

  // --- The idle remark -----------------------------------------------------------------------

  void idleRemarkOnTick90InColorDialog1sColourAndTheViewsFont_data() {
    QTest::addColumn<bool>("after_a_line");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    // The colour comes from ColorDialog1 in both rows, while the font follows the view: that of
    // the line before it, or the initial one when there is none.
    QTest::newRow("after a line: its font") << true << "DejaVu Serif" << 12.0 << true;
    QTest::newRow("empty view: the initial font") << false << "MS Sans Serif" << 8.0 << false;
  }
  void idleRemarkOnTick90InColorDialog1sColourAndTheViewsFont() {
    QFETCH(bool, after_a_line);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    WindowFixture fixture;
    fixture.WriteBase("Pause.Dat", {"Ты ещё здесь?"});
    TForm1& form = CreateShownAndStill(fixture);
    if (after_a_line) {
      form.AppendToView(besedka::Utf8ToCp1251("Привет."), SerifBoldLook());
    }
    form.pickers().ColorDialog1 = QColor(0, 128, 128);
    // The scripted generator draws no threshold below 60: it comes out as 90.
    for (int i = 0; i < 89; ++i) form.Timer2Timer();
    // The count has risen by one on each tick and nothing was said yet, so the next tick is the
    // ninetieth.
    QCOMPARE(form.session().state().PauseTicks, 89);
    QVERIFY(fixture.cues().played.empty());
    form.Timer2Timer();

    QCOMPARE(form.session().state().PauseTicks, 0);
    QCOMPARE(fixture.cues().played, std::vector<Cue>{Cue::kReply});
    QCOMPARE(form.session().state().Reply, besedka::Utf8ToCp1251("Ты ещё здесь?"));
    const int last = form.ViewLineCount() - 1;
    // The index of the remark's line: 1 when it follows the greeting, 0 when it is the first line
    // of the view.
    QCOMPARE(last, after_a_line ? 1 : 0);
    QCOMPARE(besedka::FromCp1251(form.ViewLine(last)), QStringLiteral("Ты ещё здесь?"));
    // The remark is shown in the view and kept in Reply, but it does not enter the transcript.
    QCOMPARE(form.session().transcript().lines().Count(), 0);
    // The remark is the last block of the document, and its first fragment carries the character
    // format it was inserted with.
    const QTextCharFormat format =
        RichEdit1(form)->document()->lastBlock().begin().fragment().charFormat();
    QCOMPARE(format.foreground().color(), QColor(0, 128, 128));
    QCOMPARE(format.fontFamilies().toStringList(), QStringList{family});
    QCOMPARE(format.fontPointSize(), points);
    QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
  }

  void missingPauseFileIsReportedOncePerStreak() {
    WindowFixture fixture;
    TForm1& form = CreateShownAndStill(fixture);
    const auto pause = fixture.folder() / "Base/Pause.Dat";
    // Kept so that the same file can be put back later, when the test needs a tick that succeeds.
    const std::string kept = fixture.folder().ReadBytes("Base/Pause.Dat");
    QVERIFY(QFile::remove(PathText(pause)));
    // Skips the wait: the next tick brings the count to 90, and the five ticks below all try to
    // read the missing file.
    fixture.session().state().PauseTicks = 89;
    for (int i = 0; i < 5; ++i) form.Timer2Timer();

    const QString message = "Cannot open file " + PathText(pause) + ": no such file or directory";
    QCOMPARE(ErrorBoxTexts(), QStringList{message});
    // Nothing shown, nothing played, and the count goes on, so every tick tries again.
    QCOMPARE(form.ViewLineCount(), 0);
    QVERIFY(fixture.cues().played.empty());
    // 89 + 5: a failed remark does not reset the count.
    QCOMPARE(form.session().state().PauseTicks, 94);

    // A remark ends the streak; the next failure opens a box again.
    fixture.folder().WriteBytes("Base/Pause.Dat", kept);
    form.Timer2Timer();
    QCOMPARE(form.ViewLineCount(), 1);
    QCOMPARE(form.session().state().PauseTicks, 0);
    // Closes the first box, so that the list at the end holds just what the second streak opened.
    besedka::testing::CloseErrorBoxes();
    QVERIFY(QFile::remove(PathText(pause)));
    fixture.session().state().PauseTicks = 89;
    form.Timer2Timer();
    // The second failure of the new streak, which must stay silent like the repeats in the first.
    form.Timer2Timer();
    QCOMPARE(ErrorBoxTexts(), QStringList{message});
  }
};

QTEST_MAIN(EffectsTest)
#include "effects_test.moc"
