// Pickers that answer from a script instead of a person: each Pick takes the next answer (a value
// to confirm, or nothing to cancel) and records what the dialog was opened with, a colour
// dialog's title too. A Pick with no answer left cancels and is counted as unexpected.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "ui/Pickers.h"

namespace besedka::testing {

class ScriptedColorPicker : public ColorPicker {
 public:
  std::optional<QColor> Pick(const QColor& initial, const QString& title, QWidget*) override {
    opened_with.push_back(initial);
    titles.push_back(title);
    if (answers.empty()) {
      ++unexpected;
      return std::nullopt;
    }
    std::optional<QColor> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<std::optional<QColor>> answers;
  std::vector<QColor> opened_with;
  std::vector<QString> titles;
  int unexpected = 0;
};

class ScriptedFontPicker : public FontPicker {
 public:
  struct Opening {
    QFont initial;
    FontSizes sizes;
  };

  std::optional<QFont> Pick(const QFont& initial, FontSizes sizes, QWidget*) override {
    opened_with.push_back({initial, sizes});
    if (answers.empty()) {
      ++unexpected;
      return std::nullopt;
    }
    std::optional<QFont> answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<std::optional<QFont>> answers;
  std::vector<Opening> opened_with;
  int unexpected = 0;
};

}  // namespace besedka::testing
