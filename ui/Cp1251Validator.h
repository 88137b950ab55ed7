// Keeps the input line to what the core can hold: every character that code page 1251 has no
// byte for is shown, and later sent, as "?". It never rejects an edit.
#pragma once

#include <QValidator>

namespace besedka {

class Cp1251Validator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

// The same replacement on a plain string; a surrogate pair (one character) becomes one "?".
QString ReplaceOutsideCp1251(const QString& text, int* cursor = nullptr);

}  // namespace besedka
