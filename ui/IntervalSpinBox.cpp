#include "ui/IntervalSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "selftalk/EditorSettings.h"
#include "ui/QtText.h"

namespace besedka {
namespace {

// What may stand in the field: digits, signs, blanks and decimal separators. A decimal number
// can be typed, and reads as 1 like any other text that is not a whole number.
bool MayBeTyped(QChar ch) {
  return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == u' ' || ch == u'\t' ||
         ch == u'.' || ch == u',';
}

// Whether IntervalFromText reads the text as the number written, not as the fallback 1.
bool IsWholeNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return false;
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= INT_MIN &&
         value <= INT_MAX;
}

}  // namespace

IntervalSpinBox::IntervalSpinBox(QWidget* parent) : QSpinBox(parent) {
  setRange(kMinInterval, kMaxInterval);
  setValue(kDefaultInterval);
  // Typing changes the text at once; the field rewrites its own text with signals blocked, so
  // a step or a correction shows only as a new value.
  connect(lineEdit(), &QLineEdit::textChanged, this, &IntervalSpinBox::Changed);
  connect(this, &QSpinBox::valueChanged, this, &IntervalSpinBox::Changed);
}

int IntervalSpinBox::Interval() const { return IntervalFromText(ToCp1251(lineEdit()->text())); }

QValidator::State IntervalSpinBox::validate(QString& input, int&) const {
  if (!std::all_of(input.begin(), input.end(), MayBeTyped)) return QValidator::Invalid;
  // A whole number out of range stays as typed until the field loses the focus.
  return IsWholeNumber(ToCp1251(input)) ? QValidator::Acceptable : QValidator::Intermediate;
}

void IntervalSpinBox::fixup(QString& input) const {
  input = QString::number(IntervalOnFocusLoss(IntervalFromText(ToCp1251(input))));
}

int IntervalSpinBox::valueFromText(const QString& text) const {
  return IntervalFromText(ToCp1251(text));
}

QString IntervalSpinBox::textFromValue(int value) const { return QString::number(value); }

void IntervalSpinBox::stepBy(int steps) {
  const long long stepped = static_cast<long long>(Interval()) + steps;
  setValue(static_cast<int>(std::clamp<long long>(stepped, kMinInterval, kMaxInterval)));
  selectAll();
}

void IntervalSpinBox::keyPressEvent(QKeyEvent* event) {
  // Enter neither confirms nor corrects the value: only leaving the field does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->ignore();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

}  // namespace besedka
