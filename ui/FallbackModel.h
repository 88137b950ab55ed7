// The learned fallback phrases as a table for the phrase store window: the entries of
// "Base\W1.Dat" (said after the program's questions) and then of "Base\W2.Dat", one row each
// (file, entry number, phrase), filtered by the same search as the store.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "phrasebase/LineSearch.h"

namespace besedka {

class FallbackModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kFile, kNumber, kPhrase, kColumns };
  // The two files, in the order their rows come.
  enum File { kQuestionFile, kStatementFile, kFiles };

  explicit FallbackModel(QObject* parent = nullptr);

  // The entries of one file; the search text stays.
  void SetEntries(File file, std::vector<std::string> entries);
  void SetSearchText(const QString& text);

  struct Place {
    File file;
    std::size_t index;  // in the file's entries, from 0
  };
  Place PlaceAt(int row) const;
  const std::string& EntryAt(Place place) const;
  // The row that shows the place, or -1.
  int RowOf(Place place) const;
  int TotalEntries() const { return static_cast<int>(all_.size()); }

  // "W1.Dat" or "W2.Dat".
  static QString FileName(File file);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void Rebuild();
  void Refill();

  std::vector<std::string> entries_[kFiles];
  std::vector<std::string> all_;  // both files' entries, in row order, for the search
  LineSearch search_;
  QString search_text_;
  std::vector<std::uint32_t> rows_;  // positions in all_
};

}  // namespace besedka
