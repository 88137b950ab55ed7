// The About window: its look, opening in order, the history button's heights and its reading of
// "ReadMe.Txt" on every press, a missing file, the version caption readable on its ground, and the
// main window given back on every way of closing.
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "support/TempFolder.h"
#include "ui/Unit3.h"
#include "ui/support/Contrast.h"
#include "ui/support/Form1Controls.h"
#include "ui/support/WindowFixture.h"

using besedka::AboutOwner;
using besedka::TForm1;
using besedka::TForm3;
using besedka::WorkFolder;
using besedka::testing::CloseErrorBoxes;
using besedka::testing::Contrast;
using besedka::testing::Edit1;
using besedka::testing::ErrorBoxTexts;
using besedka::testing::Form3;
using besedka::testing::N12;
using besedka::testing::RichEdit1;
using besedka::testing::StandsOutLeast;
using besedka::testing::StandsOutMost;
using besedka::testing::TempFolder;
using besedka::testing::Timer1;
using besedka::testing::WindowFixture;

namespace {

// Stands in for the main window: a real top-level widget that is disabled and enabled, and a
// record of the calls in order, each with the About window's height at that moment.
class RecordingOwner : public AboutOwner {
 public:
  void StopPoller() override { Record("StopPoller"); }
  void StartPoller() override { Record("StartPoller"); }
  void DisableMainWindow() override {
    Record("DisableMainWindow");
    // The widget is really disabled, so the tests see what Qt passes on to its children, the About
    // window among them.
    main.setEnabled(false);
  }
  void EnableMainWindow() override {
    Record("EnableMainWindow");
    main.setEnabled(true);
  }

  QWidget main;
  // Null until the fixture sets it. A call recorded before that, while TForm3 is being built,
  // would carry the height -1.
  TForm3* form = nullptr;
  QStringList calls;

 private:
  // An entry is the call's name and the outer height, such as "StopPoller 327". One comparison of
  // the list therefore checks both the order of the calls and whether the window had already been
  // resized when each came.
  void Record(const char* call) {
    calls << QStringLiteral("%1 %2").arg(call).arg(form ? form->OuterHeight() : -1);
  }
};

// The three lines that AboutFixture writes to "ReadMe.Txt", as the memo gives them back: joined by
// single line feeds, with none at the end. The two must be changed together.
const QString kFirstText = QStringLiteral("БЕСЕДКА\n\nИстория версий");

// The About window is deleted by its Qt parent, owner.main, so the plain pointers to it own
// nothing. The folder is declared first and is therefore destroyed last, after the windows that
// work in it.
class AboutFixture {
 public:
  AboutFixture() {
    folder.WritePlainLines("ReadMe.Txt", {"БЕСЕДКА", "", "История версий"});
    // A child of the main window, as in the program, so that disabling the main window reaches it.
    form = new TForm3(owner, WorkFolder(folder.path()), &owner.main);
    owner.form = form;
    owner.main.show();
  }
  // A box left open by one test must not turn up in the ErrorBoxTexts of the next.
  ~AboutFixture() { CloseErrorBoxes(); }

  TempFolder folder;
  RecordingOwner owner;
  TForm3* form = nullptr;
};

}  // namespace

// Each test builds its own fixture, so no window state passes from one to another. The tests work
// on a TForm3 with the recording owner, except the last one, which goes through a real TForm1.
class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void captionFrameAndColours() {
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    QCOMPARE(form.objectName(), QStringLiteral("Form3"));
    QCOMPARE(form.windowTitle(), QStringLiteral("О программе"));
    QVERIFY(form.isHidden());
    QCOMPARE(form.windowType(), Qt::Tool);
    QVERIFY(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), QSize(377, 152));
    // The outer height is 27 more than the client height here, 179 against 152. The tests below
    // speak of outer heights.
    QCOMPARE(form.OuterHeight(), 179);
    QCOMPARE(form.palette().color(QPalette::Window), QColor(0, 0, 0));
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.font().pointSize(), 8);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
  }

  void controlPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("TabControl1") << "TabControl1"
                                 << "Form3" << QRect(0, 0, 377, 153);
    QTest::newRow("Bevel1") << "Bevel1"
                            << "TabControl1" << QRect(3, 5, 371, 145);
    QTest::newRow("SpeedButton1") << "SpeedButton1"
                                  << "TabControl1" << QRect(4, 6, 369, 142);
    QTest::newRow("QRImage1") << "QRImage1"
                              << "TabControl1" << QRect(7, 8, 178, 137);
    QTest::newRow("Button1") << "Button1"
                             << "TabControl1" << QRect(190, 120, 179, 25);
    // This panel starts at y 151, so the collapsed client height of 152 leaves just one row of it
    // inside. Taking the same 27 off the expanded 327 gives 300, which holds the panel down to its
    // last row, y 298.
    QTest::newRow("TabControl2") << "TabControl2"
                                 << "Form3" << QRect(1, 151, 376, 148);
    QTest::newRow("Memo1") << "Memo1"
                           << "TabControl2" << QRect(3, 4, 370, 140);
  }

  // A geometry is relative to the parent widget, so the numbers mean something only together with
  // the parent's name, which is compared first.
  void controlPlaces() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    AboutFixture fixture;
    auto* control = fixture.form->findChild<QWidget*>(name);
    // QVERIFY leaves the test when it fails, so a control that was not found is never
    // dereferenced.
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
  }

  void versionButtonLook() {
    AboutFixture fixture;
    const QToolButton* button = fixture.form->SpeedButton1;
    // The 26 spaces are part of the text and push the visible words to the right.
    QCOMPARE(button->text(), QString(26, u' ') + QStringLiteral("ВЕРСИЯ: 1.9525"));
    QVERIFY(button->autoRaise());
    QCOMPARE(button->font().family(), QStringLiteral("Arial Black"));
    QCOMPARE(button->font().pixelSize(), 19);
    QVERIFY(button->font().bold());
    // Without the Windows face, a bold sans face of this system.
    const QFontInfo shown(button->font());
    // QFont keeps the family that was asked for, while QFontInfo tells which one is really used.
    // That is why the same font answers "Arial Black" above and "DejaVu Sans" here; on a system
    // with other fonts this line would fail.
    QCOMPARE(shown.family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(shown.bold());
    QCOMPARE(button->palette().color(QPalette::ButtonText), QColor(255, 255, 0));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
  }

  // Grabs the window with and without the caption, takes the pixels that differ as the caption's
  // place, and measures the contrast there against the ground that was under it.
  void versionCaptionStandsOutFromItsGround() {
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    form.show();
    const QImage with_caption = form.grab().toImage();
    const QString caption = form.SpeedButton1->text();
    // Emptying the text leaves the button and the picture in the second grab, so the two images
    // differ only by the caption.
    form.SpeedButton1->setText(QString());
    const QImage ground = form.grab().toImage();
    form.SpeedButton1->setText(caption);
    // Where the caption shows (where the two grabs differ); what lies there without it, the
    // picture included wherever the caption reached into it.
    QRect shown;
    for (int y = 0; y < ground.height(); ++y) {
      for (int x = 0; x < ground.width(); ++x) {
        // Uniting a null QRect with a one-pixel rectangle gives that pixel, and each further
        // difference widens the area. The result is a bounding box, so it also takes in the ground
        // between the letters.
        if (with_caption.pixel(x, y) != ground.pixel(x, y)) shown |= QRect(x, y, 1, 1);
      }
    }
    // Without this check a caption that was not drawn at all would leave an empty area, and the
    // contrast below would be measured on nothing.
    QVERIFY2(shown.width() > 100, "the caption is seen");
    const QColor yellow(255, 255, 0);
    const QColor behind = StandsOutLeast(ground, shown, yellow);
    QVERIFY2(Contrast(behind, yellow) >= 4.5,
             qPrintable(QStringLiteral("%1 behind the caption, %2:1")
                            .arg(behind.name())
                            .arg(Contrast(behind, yellow), 0, 'f', 2)));
    // The caption itself is drawn in its yellow.
    QVERIFY(Contrast(StandsOutMost(with_caption, shown, behind), yellow) < 1.1);
  }

  void historyControlsLook() {
    AboutFixture fixture;
    const QPushButton* history = fixture.form->Button1;
    QCOMPARE(history->text(), QStringLiteral("История"));
    QCOMPARE(history->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(fixture.form->TabControl1->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(fixture.form->TabControl2->cursor().shape(), Qt::ArrowCursor);

    const QPlainTextEdit* memo = fixture.form->Memo1;
    QVERIFY(memo->isReadOnly());
    // Building the window does not read the file, although the fixture has already written it; the
    // first press of the history button does.
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(192, 192, 192));
    QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(memo->font().pointSize(), 8);
    // Asked of QFontInfo because the face may be replaced on this system, and the replacement has
    // to be fixed pitch too.
    QVERIFY(QFontInfo(memo->font()).fixedPitch());
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->cursor().shape(), Qt::ForbiddenCursor);
    // The viewport lies over the text area and has a cursor of its own in Qt, so setting the
    // cursor on the memo alone would not show over the text.
    QCOMPARE(memo->viewport()->cursor().shape(), Qt::ForbiddenCursor);
  }

  void pictureIsTheShippedBitmapStretched() {
    AboutFixture fixture;
    QLabel* image = fixture.form->QRImage1;
    const QImage shipped(
        QString::fromStdString((besedka::testing::SourceDir() / "data" / "About.bmp").string()));
    // An image that could not be loaded has the size 0 x 0, so this line also catches a missing
    // bitmap.
    QCOMPARE(shipped.size(), QSize(179, 132));
    // Comparing two QImages takes their pixel format into account, so both sides are first brought
    // to the same one.
    QCOMPARE(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             shipped.convertToFormat(QImage::Format_RGB32));
    QVERIFY(image->hasScaledContents());
    QCOMPARE(image->frameShape(), QFrame::NoFrame);
    // Drawn over the whole 178 x 137 area.
    const QImage drawn = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(178, 137));
    // From 179 x 132 to 178 x 137 the picture becomes one column narrower and five rows taller, so
    // the proportions are not kept. The expected image is scaled smoothly, as the comparison is
    // exact to the pixel.
    const QImage stretched =
        shipped.scaled(178, 137, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn, stretched);
  }

  void openingStopsThePollerCollapsesAndDisablesTheMainWindow() {
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    // Expanded beforehand, so that the collapse done by Open can be seen in the recorded heights.
    form.SetOuterHeight(327);
    form.Open();
    // The heights place the collapse between the two calls: the poller is stopped while the window
    // is still 327 high, and the main window is disabled when it is already 179.
    QCOMPARE(fixture.owner.calls, (QStringList{"StopPoller 327", "DisableMainWindow 179"}));
    QVERIFY(form.isVisible());
    QVERIFY(!fixture.owner.main.isEnabled());
    // Enabled on its own, although a window of the disabled main window.
    QVERIFY(form.isEnabled());
    QVERIFY(form.Button1->isEnabled());
    QCOMPARE(form.OuterHeight(), 179);
  }

  // A press turns 179 into 327 and 327 into 179, and adds one to the other heights tried. From 178
  // the first press gives 179, which the second takes for the collapsed height and expands to 327;
  // from 326 it goes to 327 and then to 179.
  void historyButtonHeights_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("heights");
    QTest::newRow("expand, collapse, expand") << 179 << QList<int>{327, 179, 327};
    QTest::newRow("from expanded") << 327 << QList<int>{179, 327};
    QTest::newRow("other heights grow by one") << 200 << QList<int>{201, 202};
    QTest::newRow("one below collapsed") << 178 << QList<int>{179, 327};
    QTest::newRow("one below expanded") << 326 << QList<int>{327, 179};
    QTest::newRow("one above collapsed") << 180 << QList<int>{181};
  }

  void historyButtonHeights() {
    QFETCH(int, start);
    QFETCH(QList<int>, heights);
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    form.Open();
    // Set after Open, because Open itself puts the height back to 179.
    form.SetOuterHeight(start);
    QList<int> seen;
    for (int i = 0; i < heights.size(); ++i) {
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      seen << form.OuterHeight();
      QCOMPARE(form.width(), 377);
    }
    QCOMPARE(seen, heights);
    QVERIFY(form.isVisible());
  }

  void historyTextIsReadAgainOnEveryPress() {
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    form.Open();
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.Memo1->toPlainText(), kFirstText);
    QCOMPARE(form.OuterHeight(), 327);

    // Collapsing reads it too.
    fixture.folder.WritePlainLines("ReadMe.Txt", {"1.9.5 (сентябрь 2005)", "  Правка"});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // The two leading spaces of the second line must be kept, and nothing of the earlier text may
    // remain.
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("1.9.5 (сентябрь 2005)\n  Правка"));
    QCOMPARE(form.OuterHeight(), 179);

    // CP1251 bytes with mixed line ends: two CR LF pairs and a single LF at the end. The memo must
    // show the blank line between the two texts but no empty line after the last.
    fixture.folder.WriteBytes("ReadMe.Txt", "\xc5\xf9\xb8\r\n\r\n\xc5\xf9\xb8 \xf0\xe0\xe7\n");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("Ещё\n\nЕщё раз"));
    QCOMPARE(form.OuterHeight(), 327);
    QCOMPARE(ErrorBoxTexts(), QStringList());
  }

  void historyFileNameIgnoresLetterCase() {
    AboutFixture fixture;
    // The usual spelling is removed first. On a file system that tells letter case apart both
    // files would otherwise exist, and the test would not show which one was read.
    std::filesystem::remove(fixture.folder / "ReadMe.Txt");
    fixture.folder.WritePlainLines("README.TXT", {"Строка"});
    fixture.form->Open();
    QTest::mouseClick(fixture.form->Button1, Qt::LeftButton);
    QCOMPARE(fixture.form->Memo1->toPlainText(), QStringLiteral("Строка"));
    QCOMPARE(ErrorBoxTexts(), QStringList());
  }

  void missingHistoryFileKeepsHeightAndText() {
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    form.Open();
    // The first press, with the file still there, gives the window a text and an expanded height
    // that the failing press could lose.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(form.OuterHeight(), 327);
    std::filesystem::remove(fixture.folder / "ReadMe.Txt");

    // With the file present this press would collapse the window to 179. The failed read must
    // leave the height at 327 and the memo as it was.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    const QString path = QString::fromStdString((fixture.folder / "ReadMe.Txt").string());
    QCOMPARE(ErrorBoxTexts(),
             QStringList{"Cannot open file " + path + ": no such file or directory"});
    QCOMPARE(form.OuterHeight(), 327);
    QCOMPARE(form.Memo1->toPlainText(), kFirstText);
    QVERIFY(form.isVisible());
  }

  void clicksOnThePictureAndTheHistoryButtonDoNotClose() {
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    form.Open();
    // Drops the two calls made by Open, so that the list shows just what the clicks cause.
    fixture.owner.calls.clear();
    QTest::mouseClick(form.QRImage1, Qt::LeftButton, {}, QPoint(90, 60));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QCOMPARE(fixture.owner.calls, QStringList());
    // A click beside them, on the version button, closes.
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton, {}, QPoint(300, 40));
    QVERIFY(form.isHidden());
  }

  void everyWayOfClosingGivesTheMainWindowBack_data() {
    QTest::addColumn<bool>("closeControl");
    QTest::newRow("version button") << false;
    QTest::newRow("close control") << true;
  }

  void everyWayOfClosingGivesTheMainWindowBack() {
    QFETCH(bool, closeControl);
    AboutFixture fixture;
    TForm3& form = *fixture.form;
    form.Open();
    // Expands the window, so the heights recorded on closing show that closing does not resize it.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    fixture.owner.calls.clear();

    if (closeControl) {
      form.close();
    } else {
      // The button starts at (4, 6), so the point (300, 40) is (304, 46) on the panel: right of
      // the picture, which ends at x 184, and above the history button, which starts at y 120.
      QTest::mouseClick(form.SpeedButton1, Qt::LeftButton, {}, QPoint(300, 40));
    }
    // Both ways of closing must make the same two calls, once each, with the poller started before
    // the main window is enabled.
    QCOMPARE(fixture.owner.calls, (QStringList{"StartPoller 327", "EnableMainWindow 327"}));
    QVERIFY(form.isHidden());
    QVERIFY(fixture.owner.main.isEnabled());

    // The text stays for the next opening, which is collapsed.
    form.Open();
    QCOMPARE(form.OuterHeight(), 179);
    // Open collapses the window but leaves the memo alone, so the text of the earlier press is
    // still there without another one.
    QCOMPARE(form.Memo1->toPlainText(), kFirstText);
  }

  // Through the main window's menu, with its timers running.
  void openedFromTheMenuAndGivenBackOnClosing_data() {
    QTest::addColumn<bool>("closeControl");
    QTest::newRow("version button") << false;
    QTest::newRow("close control") << true;
  }

  void openedFromTheMenuAndGivenBackOnClosing() {
    QFETCH(bool, closeControl);
    WindowFixture fixture;
    TForm1& main = fixture.Create();
    QVERIFY(fixture.ShowActive());
    TForm3& form = *Form3(main);
    QVERIFY(form.isHidden());
    QCOMPARE(form.parentWidget(), &main);
    // The window is already there, hidden, before the menu is used. Expanding it now lets the test
    // see that opening from the menu collapses it.
    form.SetOuterHeight(327);

    N12(main)->trigger();
    // The poller puts the focus into the main window's input line, so it has to rest while the
    // About window is open.
    QVERIFY(!Timer1(main)->isActive());
    QVERIFY(!main.isEnabled());
    QVERIFY(form.isVisible());
    QVERIFY(form.isEnabled());
    QCOMPARE(form.OuterHeight(), 179);
    QList<int> heights{form.OuterHeight()};
    for (int press = 0; press < 2; ++press) {
      QTest::mouseClick(form.Button1, Qt::LeftButton);
      heights << form.OuterHeight();
    }
    QCOMPARE(heights, (QList<int>{179, 327, 179}));
    // The shipped history text.
    QCOMPARE(form.Memo1->toPlainText().section(u'\n', 0, 0), QStringLiteral("БЕСЕДКА"));
    // Checked again after the two presses: working in the About window must not start the poller.
    QVERIFY(!Timer1(main)->isActive());

    if (closeControl) {
      form.close();
    } else {
      QTest::mouseClick(form.SpeedButton1, Qt::LeftButton, {}, QPoint(300, 40));
    }
    QVERIFY(form.isHidden());
    QVERIFY(main.isEnabled());
    QVERIFY(Timer1(main)->isActive());
    // The running poller puts the focus back into the input line.
    RichEdit1(main)->setFocus();
    // The focus comes back on a later timer tick, so the comparison is repeated while events are
    // processed, until it holds or the time runs out.
    QTRY_COMPARE(main.focusWidget(), static_cast<QWidget*>(Edit1(main)));
    QCOMPARE(ErrorBoxTexts(), QStringList());
  }
};

// QTEST_MAIN creates the QApplication that widgets need and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in this source file itself.
QTEST_MAIN(AboutTest)
#include "about_test.moc"
