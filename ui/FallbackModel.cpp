/*
 * Joins the entries of two files into one sequence, the question file's first, and shows the
 * positions that the search finds in it as table rows. PlaceAt and RowOf convert between a row and
 * a file with an index. New entries rebuild the sequence and the search before the rows are
 * refilled; a new search text only refills them.
 */
#include "ui/FallbackModel.h"

#include <algorithm>

#include "ui/PhraseStoreModel.h"
#include "ui/QtText.h"

namespace besedka {

FallbackModel::FallbackModel(QObject* parent) : QAbstractTableModel(parent) {}

QString FallbackModel::FileName(File file) {
  return file == kQuestionFile ? QStringLiteral("W1.Dat") : QStringLiteral("W2.Dat");
}

// Replaces one file's entries and keeps the other's. The reset brackets all the changes, so views
// drop indexes whose positions may have moved.
void FallbackModel::SetEntries(File file, std::vector<std::string> entries) {
  beginResetModel();
  entries_[file] = std::move(entries);
  Rebuild();
  Refill();
  endResetModel();
}

void FallbackModel::SetSearchText(const QString& text) {
  beginResetModel();
  search_text_ = text;
  Refill();
  endResetModel();
}

void FallbackModel::Rebuild() {
  all_.clear();
  for (const auto& entries : entries_) all_.insert(all_.end(), entries.begin(), entries.end());
  search_.Reset(all_, 0, false);
}

// Text that does not fit code page 1251 leaves the table empty without a search.
void FallbackModel::Refill() {
  rows_.clear();
  if (FitsCp1251(search_text_)) rows_ = search_.Find(ToCp1251(search_text_));
}

// With 3 entries in the question file, position 2 is its index 2 and position 3 is index 0 of the
// statement file. The row is not checked here, so callers must pass one below rowCount.
FallbackModel::Place FallbackModel::PlaceAt(int row) const {
  const std::size_t at = rows_[static_cast<std::size_t>(row)];
  const std::size_t first = entries_[kQuestionFile].size();
  return at < first ? Place{kQuestionFile, at} : Place{kStatementFile, at - first};
}

const std::string& FallbackModel::EntryAt(Place place) const {
  return entries_[place.file][place.index];
}

// The inverse of PlaceAt. The binary search relies on rows_ being in ascending order; a place the
// search has filtered out gives -1.
int FallbackModel::RowOf(Place place) const {
  const std::size_t at =
      place.index + (place.file == kStatementFile ? entries_[kQuestionFile].size() : 0);
  const auto it = std::lower_bound(rows_.begin(), rows_.end(), at);
  if (it == rows_.end() || *it != at) return -1;
  return static_cast<int>(it - rows_.begin());
}

// Cells have no children, so a valid parent reports no rows.
int FallbackModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FallbackModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant FallbackModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Place place = PlaceAt(index.row());
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(index.column() == kNumber ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role == Qt::ToolTipRole && index.column() == kFile) {
    return place.file == kQuestionFile ? QStringLiteral("Ответы на вопрос")
                                       : QStringLiteral("Ответы на остальные фразы");
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kFile:
      return FileName(place.file);
    case kNumber:
      // Counted from 1 within its own file, so filtering does not renumber the entries.
      return static_cast<qulonglong>(place.index + 1);
    case kPhrase:
      return FromCp1251(EntryAt(place));
    default:
      return {};
  }
}

QVariant FallbackModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // A screen reader reads "№" as a bare sign: it hears the word.
  if (role == Qt::AccessibleTextRole && section == kNumber) return QStringLiteral("Номер");
  if (role != Qt::DisplayRole) return {};
  switch (section) {
    case kFile:
      return QStringLiteral("Файл");
    case kNumber:
      return QStringLiteral("№");
    case kPhrase:
      return QStringLiteral("Фраза");
    default:
      return {};
  }
}

}  // namespace besedka
