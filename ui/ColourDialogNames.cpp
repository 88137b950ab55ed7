#include "ui/ColourDialogNames.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace besedka {

void NameColourDialogParts(QColorDialog& dialog) {
  // Qt's private classes of the dialog, found by class name: they have no public handle.
  const std::pair<const char*, const char*> parts[] = {
      {"QColorPicker", "Тон и насыщенность"},
      {"QColorLuminancePicker", "Яркость"},
      {"QColorShowLabel", "Выбранный цвет"},
  };
  for (QWidget* child : dialog.findChildren<QWidget*>()) {
    for (const auto& [class_name, name] : parts) {
      if (qstrcmp(child->metaObject()->className(), class_name) == 0) {
        child->setAccessibleName(QString::fromUtf8(name));
      }
    }
  }
  // The colour's code field and its caption "HTML:", which no catalogue translates.
  const QString code = QStringLiteral("Код цвета HTML");
  for (auto* field : dialog.findChildren<QLineEdit*>()) field->setAccessibleName(code);
  for (auto* label : dialog.findChildren<QLabel*>()) {
    if (qobject_cast<QLineEdit*>(label->buddy()) != nullptr) label->setAccessibleName(code);
  }
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    buttons->setAccessibleName(QStringLiteral("Кнопки"));
    // Qt's Russian catalogue leaves "OK" in Latin letters; the font dialog says "ОК".
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
      ok->setAccessibleName(QStringLiteral("ОК"));
    }
  }
}

}  // namespace besedka
