/*
 * Turns the store's lines into table rows through rows_, which holds the line index behind each
 * visible row. Each change of view runs inside a model reset: it sets the lines, the search text
 * or the chain bounds, then calls Refill(), which alone writes rows_. Cell texts are parsed from
 * the line each time the view asks for them.
 */
#include "ui/PhraseStoreModel.h"

#include <algorithm>
#include <optional>

#include "phrasebase/Record.h"
#include "text/Cp1251.h"
#include "ui/QtText.h"

namespace besedka {

bool FitsCp1251(const QString& text) {
  for (const char32_t ch : text.toUcs4()) {
    // A '?' result marks a character without a place in the code page, so a '?' really typed is
    // let through first; otherwise no text with a question mark could be searched for.
    if (ch != U'?' && UnicodeToCp1251(ch) == '?') return false;
  }
  return true;
}

PhraseStoreModel::PhraseStoreModel(QObject* parent) : QAbstractTableModel(parent) {}

void PhraseStoreModel::SetLines(std::vector<std::string> lines) {
  beginResetModel();
  lines_ = std::move(lines);
  // Reset on the new lines before Refill() asks for matches, since earlier matches could name
  // lines that no longer exist.
  search_.Reset(lines_, 1, true);
  chain_ = false;
  Refill();
  endResetModel();
}

void PhraseStoreModel::SetSearchText(const QString& text) {
  beginResetModel();
  search_text_ = text;
  chain_ = false;
  Refill();
  endResetModel();
}

void PhraseStoreModel::ShowChainOf(std::size_t index) {
  beginResetModel();
  const auto [top, bottom] = ChainAround(lines_, index);
  chain_ = true;
  chain_top_ = top;
  chain_bottom_ = bottom;
  Refill();
  endResetModel();
}

void PhraseStoreModel::ShowAll() {
  beginResetModel();
  chain_ = false;
  Refill();
  endResetModel();
}

void PhraseStoreModel::Refill() {
  rows_.clear();
  if (chain_) {
    for (std::size_t i = chain_top_; i <= chain_bottom_; ++i) {
      rows_.push_back(static_cast<std::uint32_t>(i));
    }
  } else if (FitsCp1251(search_text_)) {
    rows_ = search_.Find(ToCp1251(search_text_));
  }
}

int PhraseStoreModel::RowOf(std::size_t line) const {
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), line);
  if (it == rows_.end() || *it != line) return -1;
  return static_cast<int>(it - rows_.begin());
}

std::vector<std::string> PhraseStoreModel::AnswersOf(std::size_t line) const {
  std::vector<std::string> answers;
  // Index 0 is the header, and also what the window passes when no record is selected.
  if (line == 0 || line >= lines_.size()) return answers;
  if (const std::optional<Record> record = ParseRecord(lines_[line])) {
    for (const std::string_view answer : record->Answers()) answers.emplace_back(answer);
  }
  return answers;
}

int PhraseStoreModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PhraseStoreModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant PhraseStoreModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::size_t line = LineAt(index.row());
  const std::string& text = lines_[line];
  const std::optional<Record> record = ParseRecord(text);
  if (role == Qt::TextAlignmentRole) {
    const bool number = index.column() == kNumber || index.column() == kDepth;
    return QVariant::fromValue(number ? Qt::AlignRight | Qt::AlignVCenter
                                      : Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole && !record) {
    return QStringLiteral("Эта строка не запись: программа её пропускает");
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kNumber:
      return static_cast<qulonglong>(line);
    case kDepth:
      return record ? QVariant(record->depth) : QVariant(QStringLiteral("—"));
    case kKey:
      // A line that is no record is shown whole, so that it can be found and removed.
      return FromCp1251(record ? record->key : std::string_view(text));
    case kAnswers: {
      if (!record) return {};
      QStringList answers;
      for (const std::string_view answer : record->Answers()) answers << FromCp1251(answer);
      // No answer holds ";": joined so, they read as the store holds them.
      return answers.join(QStringLiteral("; "));
    }
    default:
      return {};
  }
}

QVariant PhraseStoreModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kNumber:
      return QStringLiteral("№");
    case kDepth:
      return QStringLiteral("Глубина");
    case kKey:
      return QStringLiteral("Ключ");
    case kAnswers:
      return QStringLiteral("Ответы");
    default:
      return {};
  }
}

}  // namespace besedka
