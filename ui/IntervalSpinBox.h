// The Editor's interval field: a number field with up/down buttons whose value is read from its
// text at the moment of use. A whole number counts as typed, even outside 1..60000, and any other
// text reads as 1; the field brings its value into 1..60000 only when it loses the focus (or is
// hidden) and when its buttons step it.
#pragma once

#include <QSpinBox>

namespace besedka {

class IntervalSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  explicit IntervalSpinBox(QWidget* parent = nullptr);

  // The value as the exchange tick reads it: not yet brought into range.
  int Interval() const;

  // The up/down buttons and keys: from the value as typed, then into range.
  void stepBy(int steps) override;

 signals:
  // The text or the value changed: by typing, by the buttons and keys, or by a program.
  void Changed();

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  int valueFromText(const QString& text) const override;
  QString textFromValue(int value) const override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace besedka
