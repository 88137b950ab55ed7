/*
 * Runs a modal dialog for each request and turns cancelling it into an empty optional.
 */
#include "ui/Pickers.h"

#include <QColorDialog>

#include "ui/FontChooserDialog.h"

namespace besedka {

std::optional<QColor> DialogColorPicker::Pick(const QColor& initial, const QString& title,
                                              QWidget* parent) {
  const QColor chosen = QColorDialog::getColor(initial, parent, title);
  // QColorDialog::getColor reports a cancel by returning an invalid colour, so validity is the
  // only sign of it.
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
