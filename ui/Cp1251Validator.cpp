/*
 * Rewrites unsuitable input instead of refusing it, so validate can accept whatever it is given.
 */
#include "ui/Cp1251Validator.h"

#include "text/Cp1251.h"

namespace besedka {
namespace {

// A result of '?' means that there is no byte for the character, except when the character is the
// question mark itself.
bool FitsCp1251(char32_t ch) { return ch == U'?' || UnicodeToCp1251(ch) != '?'; }

}  // namespace

QString ReplaceOutsideCp1251(const QString& text, int* cursor) {
  QString out;
  out.reserve(text.size());
  const int old_cursor = cursor ? *cursor : 0;
  int new_cursor = old_cursor;
  // With a pair followed by "a", a cursor at 2 moves to 1; a cursor at 1, inside the pair, stays
  // and ends up behind the "?".
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    const bool pair = unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair) {
      out += QLatin1Char('?');
      // The two code units became one character: a cursor behind them moves back by one.
      if (i + 1 < old_cursor) --new_cursor;
      ++i;
    } else if (unit.isSurrogate() || !FitsCp1251(unit.unicode())) {
      out += QLatin1Char('?');
    } else {
      out += unit;
    }
  }
  if (cursor) *cursor = new_cursor;
  return out;
}

QValidator::State Cp1251Validator::validate(QString& input, int& pos) const {
  input = ReplaceOutsideCp1251(input, &pos);
  return Acceptable;
}

void Cp1251Validator::fixup(QString& input) const { input = ReplaceOutsideCp1251(input); }

}  // namespace besedka
