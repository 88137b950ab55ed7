// The font dialog of the appearance commands: a face list, the four styles and a size list, with
// a sample line; no colour, underline or strike-out. It can be held to the size 8 alone.
#pragma once

#include <QDialog>
#include <QFont>

#include "ui/Pickers.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace besedka {

class FontChooserDialog : public QDialog {
  Q_OBJECT

 public:
  // The style list's entries, in this order.
  static const QStringList& StyleNames();

  // Opens on the initial font's face, style and size; a face this system lacks is still offered
  // under its own name, and with FontSizes::kEightOnly the size is 8 whatever the initial one.
  FontChooserDialog(const QFont& initial, FontSizes sizes, QWidget* parent = nullptr);

  // The initial font with the chosen face, style and size.
  QFont SelectedFont() const;

  QComboBox* FaceBox = nullptr;
  QComboBox* StyleBox = nullptr;
  QComboBox* SizeBox = nullptr;
  QLabel* Sample = nullptr;
  QDialogButtonBox* Buttons = nullptr;

 private:
  void ShowSample();

  QFont initial_;
};

}  // namespace besedka
