// The phrase store as a table for the phrase store window: one row per line from index 1 on
// (record number, depth, key as stored, answers), over the lines themselves, so that 10^5
// records cost no widgets and a row's texts are made only when the view draws it. Rows are the
// lines that hold the search text (LineSearch), or the lines of one dialogue chain.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "phrasebase/LineSearch.h"

namespace besedka {

class PhraseStoreModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNumber, kDepth, kKey, kAnswers, kColumns };

  explicit PhraseStoreModel(QObject* parent = nullptr);

  // The store's lines, header first. The search text stays; the chain view ends, since its
  // lines may have moved.
  void SetLines(std::vector<std::string> lines);
  const std::vector<std::string>& lines() const { return lines_; }

  // Shows the lines that hold `text`, whatever its letter case; a text the code page cannot
  // hold finds nothing. Ends the chain view.
  void SetSearchText(const QString& text);
  // Shows the chain of the record at line `index` instead; ShowAll() goes back to the search.
  void ShowChainOf(std::size_t index);
  void ShowAll();
  bool showsChain() const { return chain_; }

  // The line a row shows, and the row that shows a line (-1: none).
  std::size_t LineAt(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  int RowOf(std::size_t line) const;
  // The answers of the record at `line`, as Record::Answers() gives them; none for a line that
  // is no record.
  std::vector<std::string> AnswersOf(std::size_t line) const;

  // The records in the store, whatever is shown.
  int TotalRecords() const { return lines_.empty() ? 0 : static_cast<int>(lines_.size()) - 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  void Refill();

  std::vector<std::string> lines_;
  LineSearch search_;
  QString search_text_;
  bool chain_ = false;
  std::size_t chain_top_ = 0;
  std::size_t chain_bottom_ = 0;
  std::vector<std::uint32_t> rows_;  // the line of each row, ascending
};

// Whether every character of the text has a place in code page 1251.
bool FitsCp1251(const QString& text);

}  // namespace besedka
