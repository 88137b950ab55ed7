/*
 * Runs each dialog modally on the stack and turns its outcome into an optional: the chosen value
 * when the user accepts, nothing otherwise. No state is kept between calls.
 */
#include "ui/Pickers.h"

#include <QColorDialog>

#include "ui/ColourDialogNames.h"
#include "ui/FontChooserDialog.h"

namespace besedka {

std::optional<QColor> DialogColorPicker::Pick(const QColor& initial, const QString& title,
                                              QWidget* parent) {
  // As QColorDialog::getColor would, but with its parts named for screen readers first.
  QColorDialog dialog(initial, parent);
  if (!title.isEmpty()) dialog.setWindowTitle(title);
  NameColourDialogParts(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QColor chosen = dialog.selectedColor();
  // An accepted dialog without a valid colour counts as a cancel, so a caller never gets an
  // invalid one.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

std::optional<QFont> DialogFontPicker::Pick(const QFont& initial, FontSizes sizes,
                                            QWidget* parent) {
  FontChooserDialog dialog(initial, sizes, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.SelectedFont();
}

}  // namespace besedka
