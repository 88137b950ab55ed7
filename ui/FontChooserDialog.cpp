/*
 * Builds a font dialog from three boxes for face, style and size, seeded from an initial font. A
 * change in a box redraws the sample in the font that SelectedFont composes, which is also what a
 * caller reads as the result. That font starts as a copy of the initial one, so properties the
 * dialog does not offer pass through unchanged.
 */
#include "ui/FontChooserDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace besedka {
namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kLargestSize = 999;
// Both the single choice of the kEightOnly mode and the fallback for a font without a point size.
constexpr int kOnlySize = 8;

// Regular, italic, bold, bold italic: bit 0 italic, bit 1 bold.
int StyleIndex(const QFont& font) { return (font.bold() ? 2 : 0) + (font.italic() ? 1 : 0); }

// A family that is not installed is added to the list, so that opening the dialog does not
// silently swap it for another.
QStringList FacesWith(const QString& face) {
  QStringList faces = QFontDatabase::families();
  if (!face.isEmpty() && !faces.contains(face, Qt::CaseInsensitive)) {
    faces << face;
    faces.sort(Qt::CaseInsensitive);
  }
  return faces;
}

}  // namespace

const QStringList& FontChooserDialog::StyleNames() {
  // The order must follow the bits of StyleIndex: index 3 is bold (2) plus italic (1).
  static const QStringList names = {"Обычный", "Курсив", "Полужирный", "Полужирный курсив"};
  return names;
}

FontChooserDialog::FontChooserDialog(const QFont& initial, FontSizes sizes, QWidget* parent)
    : QDialog(parent), initial_(initial) {
  setObjectName("FontChooserDialog");
  setWindowTitle(QStringLiteral("Шрифт"));

  FaceBox = new QComboBox(this);
  FaceBox->setObjectName("FaceBox");
  FaceBox->setAccessibleName(QStringLiteral("Шрифт"));
  FaceBox->addItems(FacesWith(initial.family()));
  // MatchFixedString ignores case, as FacesWith does, so a family found there is found here too.
  // An empty family may match nothing and falls to the first face.
  const int face = FaceBox->findText(initial.family(), Qt::MatchFixedString);
  FaceBox->setCurrentIndex(face < 0 ? 0 : face);

  StyleBox = new QComboBox(this);
  StyleBox->setObjectName("StyleBox");
  StyleBox->setAccessibleName(QStringLiteral("Начертание"));
  StyleBox->addItems(StyleNames());
  StyleBox->setCurrentIndex(StyleIndex(initial));

  SizeBox = new QComboBox(this);
  SizeBox->setObjectName("SizeBox");
  SizeBox->setAccessibleName(QStringLiteral("Размер"));
  // This box is not editable, so SelectedFont gives 8 points whatever the initial size was.
  if (sizes == FontSizes::kEightOnly) {
    SizeBox->addItem(QString::number(kOnlySize));
  } else {
    for (const int size : kSizes) SizeBox->addItem(QString::number(size));
    // Must come before the lineEdit call, which returns null while the box is not editable.
    SizeBox->setEditable(true);
    SizeBox->lineEdit()->setAccessibleName(QStringLiteral("Размер"));
    // Keeps Enter from adding a typed size to the list.
    SizeBox->setInsertPolicy(QComboBox::NoInsert);
    // The validator still lets an unfinished entry, such as an empty one, stand while typing, so
    // SelectedFont checks the range again.
    SizeBox->setValidator(new QIntValidator(1, kLargestSize, SizeBox));
    // pointSize is -1 for a font whose size was set in pixels.
    const int points = initial.pointSize() > 0 ? initial.pointSize() : kOnlySize;
    // 12 is in the list and gets selected; 13 is not, so it is written into the edit field.
    const int listed = SizeBox->findText(QString::number(points));
    if (listed >= 0) {
      SizeBox->setCurrentIndex(listed);
    } else {
      SizeBox->setEditText(QString::number(points));
    }
  }

  Sample = new QLabel(QStringLiteral("АаБбВв AaBbYyZz"), this);
  Sample->setObjectName("Sample");
  Sample->setAlignment(Qt::AlignCenter);
  Sample->setMinimumSize(240, 60);
  Sample->setAccessibleName(QStringLiteral("Образец шрифта"));
  Sample->setAccessibleDescription(Sample->text());

  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Buttons->setObjectName("Buttons");
  Buttons->setAccessibleName(QStringLiteral("Кнопки"));
  Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  // The row's label becomes the buddy of its box, so Alt with the marked letter moves focus there.
  fields->addRow(QStringLiteral("&Шрифт:"), FaceBox);
  fields->addRow(QStringLiteral("&Начертание:"), StyleBox);
  fields->addRow(QStringLiteral("&Размер:"), SizeBox);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(Sample);
  layout->addWidget(Buttons);

  // Connected only after the boxes are filled, so the set-up does not redraw the sample at each
  // step; the one call below draws it first.
  connect(FaceBox, &QComboBox::currentTextChanged, this, &FontChooserDialog::ShowSample);
  connect(StyleBox, &QComboBox::currentIndexChanged, this, &FontChooserDialog::ShowSample);
  connect(SizeBox, &QComboBox::currentTextChanged, this, &FontChooserDialog::ShowSample);
  ShowSample();
}

QFont FontChooserDialog::SelectedFont() const {
  QFont font = initial_;
  font.setFamily(FaceBox->currentText());
  const int style = StyleBox->currentIndex();
  // Undoes StyleIndex: index 2 gives bold alone, index 1 italic alone.
  font.setBold((style & 2) != 0);
  font.setItalic((style & 1) != 0);
  bool number = false;
  const int size = SizeBox->currentText().toInt(&number);
  // A size still being typed (empty, or 0) leaves the initial size.
  if (number && size >= 1 && size <= kLargestSize) {
    font.setPointSize(size);
  } else if (font.pointSize() <= 0) {
    // Reached when the typed size is unusable and the initial font has no point size to keep.
    font.setPointSize(kOnlySize);
  }
  return font;
}

void FontChooserDialog::ShowSample() { Sample->setFont(SelectedFont()); }

}  // namespace besedka
