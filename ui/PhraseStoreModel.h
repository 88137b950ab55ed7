// The phrase store as a table for the phrase store window: one row per line from index 1 on
// (record number, depth, key as stored, answers), served from a snapshot of the store's lines
// (StoreEntries) without a copy of them, so that opening it costs nothing per record and a row's
// texts are made only when the view draws it. Rows are every line, the lines that hold the
// search text (found by BackgroundSearch on its thread: the table keeps showing what it showed
// until the newest search ends, and a newer text gives up an older search), or the lines of one
// dialogue chain.
//
// Threads: the window's thread only. Rows() is emitted after each change of the rows, whether
// it came at once or from the search's thread.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "phrasebase/BackgroundSearch.h"
#include "phrasebase/StoreEntries.h"

namespace besedka {

class PhraseStoreModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNumber, kDepth, kKey, kAnswers, kColumns };

  explicit PhraseStoreModel(QObject* parent = nullptr);
  ~PhraseStoreModel() override;

  // The store's lines, header first (none: an empty store). The search text stays, and is
  // looked for again in them; the chain view ends, since its lines may have moved.
  void SetEntries(std::shared_ptr<const StoreEntries> entries);
  // Lets the store's lines go (shows none), so that the store no longer copies them for this
  // table before a change.
  void Release();

  // The lines the rows show, header first: a line, and how many.
  const std::string& Line(std::size_t line) const { return (*shown_)[line]; }
  std::size_t LineCount() const { return shown_->size(); }

  // Shows the lines that hold `text`, whatever its letter case, once the search ends; an empty
  // text shows every line at once, and a text the code page cannot hold finds nothing. Ends the
  // chain view.
  void SetSearchText(const QString& text);
  // Shows the chain of the record at line `index` (of the newest lines) instead; ShowAll()
  // goes back to the search.
  void ShowChainOf(std::size_t index);
  void ShowAll();
  bool showsChain() const { return mode_ == Mode::kChain; }
  // Whether a search is asked for whose rows are not shown yet, and whether the rows shown are of
  // the lines last given (else a search over those is still on its way).
  bool searching() const { return searching_; }
  bool showsNewest() const { return shown_ == newest_; }
  // Waits for the search in hand and shows its rows, for tests and benchmarks.
  void FinishSearch();

  // The line a row shows, and the row that shows a line (-1: none), and the first row that shows
  // a line at or after `line` (rowCount() when none).
  std::size_t LineAt(int row) const;
  int RowOf(std::size_t line) const;
  int FirstRowFrom(std::size_t line) const;
  // The answers of the record at `line`, as Record::Answers() gives them; none for a line that
  // is no record.
  std::vector<std::string> AnswersOf(std::size_t line) const;

  // The records in the lines shown, whatever rows are shown.
  int TotalRecords() const { return shown_->empty() ? 0 : static_cast<int>(shown_->size()) - 1; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 signals:
  void Rows();

 private:
  enum class Mode { kAll, kMatches, kChain };

  // Shows `rows` (in kMatches) of `entries` in `mode`.
  void Show(std::shared_ptr<const StoreEntries> entries, Mode mode,
            std::vector<std::uint32_t> rows);
  void Found(BackgroundSearch::Result result);
  // Asks for the rows of the search text in the newest lines.
  void Refill();

  static const std::shared_ptr<const StoreEntries>& None();

  std::shared_ptr<const StoreEntries> newest_;  // the store's lines as last given
  std::shared_ptr<const StoreEntries> shown_;   // the lines the rows show
  Mode mode_ = Mode::kAll;
  std::vector<std::uint32_t> rows_;  // kMatches: the line of each row, ascending
  std::size_t chain_top_ = 0;        // kChain: the lines shown, both ends inclusive
  std::size_t chain_bottom_ = 0;
  QString search_text_;
  bool searching_ = false;
  std::uint64_t ticket_ = 0;  // of the search whose rows are to be shown
  BackgroundSearch search_;   // last: its thread ends before the rest goes
};

// Whether every character of the text has a place in code page 1251.
bool FitsCp1251(const QString& text);

}  // namespace besedka
