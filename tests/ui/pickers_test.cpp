// The real colour and font dialogs behind the pickers: what the font dialog offers (face, four
// styles, sizes, no effects; size 8 alone when limited), the font it gives back, and both
// pickers confirmed and cancelled while their dialog is open, under the title they were given.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/FontChooserDialog.h"
#include "ui/Pickers.h"

using besedka::DialogColorPicker;
using besedka::DialogFontPicker;
using besedka::FontChooserDialog;
using besedka::FontSizes;

namespace {

// Gives the entries in the order of the list, so the comparisons check order as well as content.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// Runs `act` on the first dialog of type T that opens, once the event loop runs it.
template <typename T>
void WhenOpen(std::function<void(T*)> act) {
  // Call this before the picker: Pick() does not return until its dialog closes, and the timer
  // fires inside the dialog's own event loop. The timer is stopped before `act` runs so that it
  // acts once, and deleted later because it is still inside its own signal, whose lambda holds
  // `act`.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // Hidden dialogs are top-level widgets too, so type alone is not enough; the visibility
      // check waits until the dialog can be used.
      if (auto* dialog = qobject_cast<T*>(widget); dialog && dialog->isVisible()) {
        poll->stop();
        poll->deleteLater();
        act(dialog);
        return;
      }
    }
  });
  poll->start(5);
}

// A face the test system is not expected to have, which lets the tests check that a missing face
// is kept and not replaced.
QFont WindowFont() { return QFont(QStringLiteral("MS Sans Serif"), 8); }

}  // namespace

// The first four tests build the dialog and read its boxes without showing it. The last two go
// through the pickers, with WhenOpen pressing the buttons.
class PickersTest : public QObject {
  Q_OBJECT

 private slots:
  void fontDialogOffersFaceStyleAndSizeOnly() {
    FontChooserDialog dialog(WindowFont(), FontSizes::kAny);
    // The order matters beyond looks: the tests below choose a style by its index, 1 for italic, 2
    // for bold and 3 for both.
    QCOMPARE(Items(dialog.StyleBox),
             (QStringList{"Обычный", "Курсив", "Полужирный", "Полужирный курсив"}));
    QCOMPARE(Items(dialog.SizeBox), (QStringList{"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                 "22", "24", "26", "28", "36", "48", "72"}));
    QVERIFY(dialog.SizeBox->isEditable());
    // No colour, underline or strike-out.
    QCOMPARE(dialog.findChildren<QCheckBox*>().size(), 0);
    // Face, style and size; a fourth box would be an offer the dialog is not meant to make.
    QCOMPARE(dialog.findChildren<QComboBox*>().size(), 3);
    // Every face of the system, and the Windows face asked for although it is missing here.
    for (const QString& face : QFontDatabase::families())
      QVERIFY(Items(dialog.FaceBox).contains(face));
    QCOMPARE(dialog.FaceBox->currentText(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(dialog.StyleBox->currentText(), QStringLiteral("Обычный"));
    QCOMPARE(dialog.SizeBox->currentText(), QStringLiteral("8"));
  }

  void limitedFontDialogOffersSizeEightAlone() {
    QFont initial(QStringLiteral("DejaVu Sans"), 14);
    initial.setBold(true);
    FontChooserDialog dialog(initial, FontSizes::kEightOnly);
    QCOMPARE(Items(dialog.SizeBox), QStringList{"8"});
    QVERIFY(!dialog.SizeBox->isEditable());
    QCOMPARE(dialog.StyleBox->currentText(), QStringLiteral("Полужирный"));
    // The initial 14 points are not on offer, so the limited dialog gives 8, while the bold style
    // is kept.
    QCOMPARE(dialog.SelectedFont().pointSize(), 8);
  }

  void initialFontIsSelected_data() {
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("size");
    QTest::newRow("regular 8") << false << false << 8 << "Обычный"
                               << "8";
    QTest::newRow("italic 12") << false << true << 12 << "Курсив"
                               << "12";
    QTest::newRow("bold 72") << true << false << 72 << "Полужирный"
                             << "72";
    // 13 is missing from the list of sizes, but the box is editable and shows it as text. Choosing
    // the nearest entry would change the font of a user who just confirms.
    QTest::newRow("bold italic, unlisted 13") << true << true << 13 << "Полужирный курсив"
                                              << "13";
  }

  void initialFontIsSelected() {
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, points);
    QFETCH(QString, style);
    QFETCH(QString, size);
    QFont initial(QStringLiteral("DejaVu Serif"), points);
    initial.setBold(bold);
    initial.setItalic(italic);
    FontChooserDialog dialog(initial, FontSizes::kAny);
    QCOMPARE(dialog.FaceBox->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(dialog.StyleBox->currentText(), style);
    QCOMPARE(dialog.SizeBox->currentText(), size);
    // Opened and confirmed untouched, it gives the initial font back.
    QCOMPARE(dialog.SelectedFont(), initial);
  }

  void selectedFontTakesFaceStyleAndSize() {
    QFont initial = WindowFont();
    // Underline has no control in the dialog, so the result must be built on the initial font and
    // not from the three boxes alone.
    initial.setUnderline(true);
    FontChooserDialog dialog(initial, FontSizes::kAny);
    dialog.FaceBox->setCurrentText(QStringLiteral("DejaVu Serif"));
    dialog.StyleBox->setCurrentIndex(3);
    dialog.SizeBox->setCurrentText(QStringLiteral("20"));
    const QFont chosen = dialog.SelectedFont();
    QCOMPARE(chosen.family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(chosen.bold());
    QVERIFY(chosen.italic());
    QCOMPARE(chosen.pointSize(), 20);
    // What the dialog does not offer stays as it was.
    QVERIFY(chosen.underline());
    QCOMPARE(dialog.Sample->font(), chosen);

    // A size being typed that is no size keeps the initial one.
    dialog.SizeBox->setEditText(QString());
    QCOMPARE(dialog.SelectedFont().pointSize(), 8);
  }

  void fontPickerConfirmedAndCancelled() {
    DialogFontPicker picker;
    WhenOpen<FontChooserDialog>([](FontChooserDialog* dialog) {
      dialog->StyleBox->setCurrentIndex(1);
      dialog->SizeBox->setCurrentText(QStringLiteral("10"));
      dialog->Buttons->button(QDialogButtonBox::Ok)->click();
    });
    // By the time this returns the dialog has been changed and confirmed, so the result holds the
    // italic style and 10 points set above.
    const std::optional<QFont> confirmed = picker.Pick(WindowFont(), FontSizes::kAny, nullptr);
    QVERIFY(confirmed.has_value());
    QCOMPARE(confirmed->family(), QStringLiteral("MS Sans Serif"));
    QVERIFY(confirmed->italic());
    QCOMPARE(confirmed->pointSize(), 10);

    WhenOpen<FontChooserDialog>([](FontChooserDialog* dialog) {
      QCOMPARE(Items(dialog->SizeBox), QStringList{"8"});
      dialog->StyleBox->setCurrentIndex(2);
      dialog->Buttons->button(QDialogButtonBox::Cancel)->click();
    });
    // The style was changed to bold before Cancel, so an empty result shows that the change is
    // dropped.
    QCOMPARE(picker.Pick(WindowFont(), FontSizes::kEightOnly, nullptr), std::nullopt);
  }

  void colourPickerConfirmedAndCancelled() {
    DialogColorPicker picker;
    QColor opened_with;
    QString title;
    // The locals are captured by reference, which works because Pick() returns after the dialog
    // closes, while they still exist. They are read before the colour is changed, so `opened_with`
    // is the colour passed in.
    WhenOpen<QColorDialog>([&opened_with, &title](QColorDialog* dialog) {
      opened_with = dialog->currentColor();
      title = dialog->windowTitle();
      dialog->setCurrentColor(QColor(0, 128, 128));
      dialog->accept();
    });
    QCOMPARE(picker.Pick(QColor(192, 192, 192), QStringLiteral("Цвет надписи: Сказать"), nullptr),
             std::optional<QColor>(QColor(0, 128, 128)));
    QCOMPARE(opened_with, QColor(192, 192, 192));
    QCOMPARE(title, QStringLiteral("Цвет надписи: Сказать"));

    // Without a title of its own the dialog keeps Qt's.
    WhenOpen<QColorDialog>([&title](QColorDialog* dialog) {
      title = dialog->windowTitle();
      dialog->setCurrentColor(QColor(255, 255, 0));
      dialog->reject();
    });
    QCOMPARE(picker.Pick(QColor(0, 0, 0), QString(), nullptr), std::nullopt);
    // Qt's own title may depend on its version and language, so the test asks for some title other
    // than the one given to the first dialog.
    QVERIFY2(!title.isEmpty() && !title.startsWith(QStringLiteral("Цвет надписи")),
             qPrintable(title));
  }
};

QTEST_MAIN(PickersTest)
#include "pickers_test.moc"
