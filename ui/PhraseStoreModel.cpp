/*
 * Presents a shared snapshot of store lines as table rows, with a mapping from row to line that
 * depends on the mode: every line after the header, a contiguous chain, or an ascending list of
 * matches. New lines and new search text both lead to Refill, which either shows a result at once
 * or starts a background search. That search comes back as a queued call to Found, where the
 * ticket and searching_ decide whether it is still wanted. Show is the one place that swaps
 * snapshot, mode and match list, inside a model reset, so that they change together.
 */
#include "ui/PhraseStoreModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "phrasebase/LineSearch.h"
#include "phrasebase/Record.h"
#include "text/Cp1251.h"
#include "ui/QtText.h"

namespace besedka {

bool FitsCp1251(const QString& text) {
  for (const char32_t ch : text.toUcs4()) {
    // The conversion answers '?' for a character without a place, so a question mark really typed
    // has to be let through first.
    if (ch != U'?' && UnicodeToCp1251(ch) == '?') return false;
  }
  return true;
}

// One shared empty snapshot stands in for null, so readers need no null check, and showsNewest(),
// which compares pointers, holds after Release.
const std::shared_ptr<const StoreEntries>& PhraseStoreModel::None() {
  static const auto none = std::make_shared<const StoreEntries>(std::vector<std::string>{});
  return none;
}

// The model is the context object of the queued call, so Qt discards a result still in the event
// queue when the model is destroyed.
PhraseStoreModel::PhraseStoreModel(QObject* parent)
    : QAbstractTableModel(parent),
      newest_(None()),
      shown_(None()),
      search_([this](BackgroundSearch::Result result) {
        // Shown on the window's thread; a result overtaken on its way there is dropped by Found.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { Found(std::move(result)); },
            Qt::QueuedConnection);
      }) {}

PhraseStoreModel::~PhraseStoreModel() = default;

void PhraseStoreModel::SetEntries(std::shared_ptr<const StoreEntries> entries) {
  newest_ = entries ? std::move(entries) : None();
  Refill();
}

void PhraseStoreModel::Release() {
  // A result may already be queued when the search is dropped; clearing searching_ makes Found
  // ignore it. Both snapshot pointers must then be replaced, as either one would keep the lines
  // alive.
  search_.Drop();
  searching_ = false;
  newest_ = None();
  Show(None(), Mode::kAll, {});
}

void PhraseStoreModel::SetSearchText(const QString& text) {
  search_text_ = text;
  Refill();
}

void PhraseStoreModel::ShowAll() { Refill(); }

void PhraseStoreModel::Refill() {
  // A size of 1 is the header alone, so there is nothing to search.
  if (search_text_.isEmpty() || newest_->size() <= 1) {
    // The searched copy is made meanwhile, so that the first keystroke only searches it.
    search_.Prepare(newest_);
    searching_ = false;
    Show(newest_, Mode::kAll, {});
  } else if (!FitsCp1251(search_text_)) {
    search_.Cancel();
    searching_ = false;
    // Match mode with an empty list shows no rows; kAll would show every line.
    Show(newest_, Mode::kMatches, {});
  } else {
    // The rows shown stay until the search ends: they and their lines still agree.
    ticket_ = search_.Search(newest_, ToCp1251(search_text_));
    // Found cannot run before this is set: its call waits in this thread's event queue.
    searching_ = true;
  }
}

void PhraseStoreModel::ShowChainOf(std::size_t index) {
  search_.Cancel();
  searching_ = false;
  // The clamp below needs at least two lines: with one, its upper bound would be 0, under the
  // lower bound 1, and with none the subtraction would wrap around.
  if (newest_->size() <= 1) return Show(newest_, Mode::kAll, {});
  const StoreEntries& lines = *newest_;
  // The index is forced onto a line after the header: of 10 lines, index 0 becomes 1 and index 12
  // becomes 9.
  const auto [top, bottom] = ChainAround(
      lines.size(), [&lines](std::size_t i) -> const std::string& { return lines[i]; },
      std::clamp<std::size_t>(index, 1, lines.size() - 1));
  chain_top_ = top;
  chain_bottom_ = bottom;
  Show(newest_, Mode::kChain, {});
}

void PhraseStoreModel::FinishSearch() {
  search_.Wait();
  // Waiting only ends the search; its result is still a posted call, which is delivered here
  // without returning to the event loop.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void PhraseStoreModel::Found(BackgroundSearch::Result result) {
  // A newer search, or another view asked for since, makes this one stale.
  if (!searching_ || result.ticket != ticket_) return;
  searching_ = false;
  // The matches are indexes into the snapshot that was searched, so that snapshot is shown with
  // them.
  Show(std::move(result.entries), Mode::kMatches, std::move(result.rows));
}

void PhraseStoreModel::Show(std::shared_ptr<const StoreEntries> entries, Mode mode,
                            std::vector<std::uint32_t> rows) {
  beginResetModel();
  shown_ = std::move(entries);
  mode_ = mode;
  rows_ = std::move(rows);
  endResetModel();
  // Emitted after the reset has ended, so that a listener reads the new rows.
  emit Rows();
}

std::size_t PhraseStoreModel::LineAt(int row) const {
  const auto at = static_cast<std::size_t>(row);
  switch (mode_) {
    case Mode::kAll:
      return at + 1;
    case Mode::kChain:
      return chain_top_ + at;
    case Mode::kMatches:
      break;
  }
  return rows_[at];
}

int PhraseStoreModel::FirstRowFrom(std::size_t line) const {
  const int rows = rowCount();
  switch (mode_) {
    case Mode::kAll:
      return static_cast<int>(std::clamp<std::size_t>(line, 1, static_cast<std::size_t>(rows) + 1) -
                              1);
    case Mode::kChain:
      return static_cast<int>(std::clamp<std::size_t>(line, chain_top_, chain_bottom_ + 1) -
                              chain_top_);
    case Mode::kMatches:
      break;
  }
  return static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), line) - rows_.begin());
}

int PhraseStoreModel::RowOf(std::size_t line) const {
  const int row = FirstRowFrom(line);
  return row < rowCount() && LineAt(row) == line ? row : -1;
}

std::vector<std::string> PhraseStoreModel::AnswersOf(std::size_t line) const {
  std::vector<std::string> answers;
  if (line == 0 || line >= shown_->size()) return answers;
  if (const std::optional<Record> record = ParseRecord((*shown_)[line])) {
    // The answers are views, so they are copied into strings that the caller can keep after the
    // snapshot goes.
    for (const std::string_view answer : record->Answers()) answers.emplace_back(answer);
  }
  return answers;
}

int PhraseStoreModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children; only the invalid root index has rows.
  if (parent.isValid()) return 0;
  switch (mode_) {
    case Mode::kAll:
      return shown_->empty() ? 0 : static_cast<int>(shown_->size()) - 1;
    case Mode::kChain:
      return static_cast<int>(chain_bottom_ - chain_top_ + 1);
    case Mode::kMatches:
      break;
  }
  return static_cast<int>(rows_.size());
}

int PhraseStoreModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant PhraseStoreModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const std::size_t line = LineAt(index.row());
  const std::string& text = (*shown_)[line];
  // Parsed anew on each call, with nothing cached, so the cost falls only on rows a view asks
  // about.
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
  // Rows get no header text of their own; the first column already carries the line number.
  if (orientation != Qt::Horizontal) return {};
  // A screen reader reads "№" as a bare sign: it hears the word.
  if (role == Qt::AccessibleTextRole && section == kNumber) return QStringLiteral("Номер");
  if (role != Qt::DisplayRole) return {};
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
