// The colour and font dialogs of the appearance commands, behind two small interfaces so that a
// test can confirm or cancel a dialog with a chosen value. The values themselves live with the
// main window; a picker only asks the user.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

class QWidget;

namespace besedka {

class ColorPicker {
 public:
  virtual ~ColorPicker() = default;
  // A modal colour dialog titled `title` (Qt's own title when empty) that starts from `initial`:
  // the chosen colour, or nothing on cancel.
  virtual std::optional<QColor> Pick(const QColor& initial, const QString& title,
                                     QWidget* parent) = 0;
};

// Which sizes a font dialog offers: any, or 8 points alone.
enum class FontSizes { kAny, kEightOnly };

class FontPicker {
 public:
  virtual ~FontPicker() = default;
  // A modal font dialog that starts from `initial` and offers face, style (regular, bold, italic,
  // bold italic) and size, and no effects: the chosen font, or nothing on cancel. A chosen font
  // keeps the initial font's other attributes.
  virtual std::optional<QFont> Pick(const QFont& initial, FontSizes sizes, QWidget* parent) = 0;
};

// Qt's colour dialog.
class DialogColorPicker final : public ColorPicker {
 public:
  std::optional<QColor> Pick(const QColor& initial, const QString& title, QWidget* parent) override;
};

// The program's own small font dialog (FontChooserDialog): Qt's font dialog always offers
// underline and strike-out and cannot be held to one size.
class DialogFontPicker final : public FontPicker {
 public:
  std::optional<QFont> Pick(const QFont& initial, FontSizes sizes, QWidget* parent) override;
};

}  // namespace besedka
