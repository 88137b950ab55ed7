/*
 * Shows the learned phrases in two tabs over PhraseStoreModel and FallbackModel, and removes from
 * them what is selected. Open takes the main window out of use, loads the store and both fallback
 * files and starts a timer that reloads what changed; GiveBack undoes that on closing. New rows in
 * the records table lead through ShowRows to the selection, the answers list and the buttons, with
 * reselect_ and reselect_near_ telling which line to select again. A removal notes the line number
 * and its text before asking, so that a line changed meanwhile is refused, and then reloads.
 */
#include "ui/PhraseStoreWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "phrasebase/Forgetting.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/Record.h"
#include "ui/DamageText.h"
#include "ui/DownArrowIntoView.h"
#include "ui/ErrorBox.h"
#include "ui/FallbackModel.h"
#include "ui/Fonts.h"
#include "ui/PhraseStoreModel.h"
#include "ui/QtText.h"
#include "ui/console/tool/BaseArchive.h"

namespace besedka {
namespace {

// Index of the tab BuildControls adds first; UpdateCount compares against it, so the order of the
// addTab calls must agree.
constexpr int kRecordsTab = 0;

// The store's texts are Windows-1251 bytes and must be converted before they reach a widget or a
// question.
QString Quoted(std::string_view cp1251) { return QStringLiteral("«%1»").arg(FromCp1251(cp1251)); }

bool AskInABox(QWidget* parent, const QString& question) {
  return AskInStoreBox(parent, question, QStringLiteral("&Удалить"));
}

// Runs the dialog modally and gives back an empty string when it is cancelled, which SaveBackup
// takes as nothing to do.
QString AskForBackupFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Сохранить копию базы"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Копии базы (*.tar.gz)"));
  dialog.setDirectory(QDir::home());
  // The proposed name carries today's date as year-month-day, so copies made on different days get
  // different names and sort by age.
  dialog.selectFile(
      QStringLiteral("besedka-base-%1.tar.gz").arg(QDate::currentDate().toString(Qt::ISODate)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// A large Base takes a moment to compress: the pointer says so while it lasts.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each one set must be taken off once. The destructor
  // does this on an exception too, before the catch block runs, so an error box opens under the
  // normal pointer.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// A name typed without a suffix gets the archive's, as the filter promises.
QString WithArchiveSuffix(const QString& path) {
  // Looks for a dot in the last path component alone: "copy" becomes "copy.tar.gz", "copy.zip"
  // stays as typed, and "/my.dir/copy" still gets the suffix despite the dot in its folder.
  return QFileInfo(path).fileName().contains(u'.') ? path : path + QStringLiteral(".tar.gz");
}

// What a backup refused says in the window: the tool's texts are not translated here.
QString RefusalText(const ArchiveRefusal& refusal) {
  // The path goes through UTF-8, which is what fromStdString expects.
  const QString path = QString::fromStdString(refusal.path().string());
  if (refusal.kind() == ArchiveRefusal::Kind::kTooLarge) {
    return QStringLiteral("Файл %1 больше 512 МБ: столько копия не вмещает. Копия не сохранена.")
        .arg(path);
  }
  if (refusal.kind() == ArchiveRefusal::Kind::kTooMuch) {
    return QStringLiteral(
               "В %1 больше 1000 файлов или больше 1 ГБ: столько копия не вмещает. "
               "Копия не сохранена.")
        .arg(path);
  }
  // Kinds of refusal other than the two above keep the tool's own wording.
  return QString::fromUtf8(refusal.what());
}

// Both tables are set up alike: one whole row selected at a time and no editing in place. The
// model is set here because setModel gives the view a new selection model; BuildControls connects
// to that one, and setting a model again later would leave those connections on the old one.
QTableView* MakeTable(QWidget* parent, const char* name, QAbstractItemModel* model) {
  auto* view = new QTableView(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab goes on to the next control instead of the next cell.
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  view->setAlternatingRowColors(true);
  // Rows of one height, none measured: 10^5 rows cost what the visible ones cost.
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // With a font 16 pixels high each row is 22 pixels.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->horizontalHeader()->setStretchLastSection(true);
  view->horizontalHeader()->setHighlightSections(false);
  return view;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Blocks in the box's own event loop, in which timers such as the watch timer go on firing; a
// caller must not expect the tables to stand still while the question is up. Enter accepts, since
// that button is the default.
bool AskInStoreBox(QWidget* parent, const QString& question, const QString& accept) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kPhraseStoreCaption), question,
                  QMessageBox::NoButton, parent);
  QPushButton* accepted = box.addButton(accept, QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("&Отмена"), QMessageBox::RejectRole);
  box.setDefaultButton(accepted);
  box.exec();
  // Compares the button itself, so leaving the box by Esc or its close control counts as a
  // refusal.
  return box.clickedButton() == accepted;
}

// The folder is copied, while the owner, the store and the saves are held by reference or pointer.
// The order of the two fallback files must match FallbackModel::File, whose values index this
// array in LoadFallback, AwaitSavesOf and the removal.
PhraseStoreWindow::PhraseStoreWindow(PhraseStoreOwner& owner, const WorkFolder& folder,
                                     PhraseStore& store, BackgroundSaves* saves, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      owner_(owner),
      folder_(folder),
      store_(store),
      saves_(saves),
      store_file_(folder.Resolve(files::kWords)),
      fallback_files_{WatchedFile(folder.Resolve(files::kQuestionReplies)),
                      WatchedFile(folder.Resolve(files::kStatementReplies))},
      confirmation_(AskInABox),
      backup_question_(AskForBackupFile) {
  setObjectName("PhraseStoreWindow");
  setWindowTitle(QString::fromUtf8(kPhraseStoreCaption));
  InstallFontFallbacks();
  setFont(WindowFont());
  // The models come before BuildControls, which hands them to the tables, and the controls before
  // BuildKeys, which hangs shortcuts on them.
  records_ = new PhraseStoreModel(this);
  fallback_ = new FallbackModel(this);
  BuildControls();
  BuildKeys();

  watch_timer_ = new QTimer(this);
  watch_timer_->setObjectName("WatchTimer");
  // The timer is set up but not started: a hidden window does not look at the files. Open starts
  // it and GiveBack stops it.
  watch_timer_->setInterval(kWatchIntervalMs);
  connect(watch_timer_, &QTimer::timeout, this, &PhraseStoreWindow::ReloadChanged);

  resize(820, 560);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    // Centres the window in the part of the screen free of panels: on a free area of 1920 by 1040
    // at the origin, an 820 by 560 window lands at 550, 240. With no primary screen the place is
    // left to the system.
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  UpdateCount();
  UpdateButtons();
}

PhraseStoreWindow::~PhraseStoreWindow() { watch_timer_->stop(); }

// Widgets belong to their Qt parents, so nothing here is deleted by hand. The signals are
// connected last, when every control their slots touch exists; adding the first tab, for one,
// already emits currentChanged.
void PhraseStoreWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);

  auto* search_row = new QHBoxLayout();
  auto* search_label = new QLabel(QStringLiteral("&Найти:"), this);
  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->setPlaceholderText(QStringLiteral("часть ключа, ответа или фразы"));
  SearchEdit->setClearButtonEnabled(true);
  search_label->setBuddy(SearchEdit);
  SearchEdit->setAccessibleName(QStringLiteral("Найти в базе фраз"));
  SearchEdit->setAccessibleDescription(
      QStringLiteral("Часть ключа, ответа или фразы; стрелка вниз ведёт в таблицу"));
  CountLabel = new QLabel(this);
  CountLabel->setObjectName("CountLabel");
  search_row->addWidget(search_label);
  search_row->addWidget(SearchEdit, 1);
  search_row->addWidget(CountLabel);
  layout->addLayout(search_row);

  Tabs = new QTabWidget(this);
  Tabs->setObjectName("Tabs");
  Tabs->setAccessibleName(QStringLiteral("Разделы базы фраз"));
  layout->addWidget(Tabs, 1);

  auto* records_page = new QWidget(Tabs);
  auto* records_layout = new QVBoxLayout(records_page);
  RecordsView = MakeTable(records_page, "RecordsView", records_);
  RecordsView->setColumnWidth(PhraseStoreModel::kNumber, 64);
  RecordsView->setColumnWidth(PhraseStoreModel::kDepth, 64);
  RecordsView->setColumnWidth(PhraseStoreModel::kKey, 280);
  RecordsView->setAccessibleName(QStringLiteral("Записи базы фраз"));
  records_layout->addWidget(RecordsView, 1);
  auto* answers_label = new QLabel(QStringLiteral("Отв&еты записи:"), records_page);
  AnswersList = new QListWidget(records_page);
  AnswersList->setObjectName("AnswersList");
  // Room for about five answers: a font 16 pixels high gives 5 * (16 + 4) = 100 pixels. A longer
  // list scrolls.
  AnswersList->setFixedHeight(5 * (AnswersList->fontMetrics().height() + 4));
  answers_label->setBuddy(AnswersList);
  AnswersList->setAccessibleName(QStringLiteral("Ответы выбранной записи"));
  records_layout->addWidget(answers_label);
  records_layout->addWidget(AnswersList);
  auto* record_buttons = new QHBoxLayout();
  RemoveAnswerButton =
      MakeButton(records_page, "RemoveAnswerButton", QStringLiteral("Удалить &ответ"));
  RemoveRecordButton =
      MakeButton(records_page, "RemoveRecordButton", QStringLiteral("Удалить з&апись"));
  ChainButton = MakeButton(records_page, "ChainButton", QStringLiteral("&Цепочка"));
  ChainButton->setCheckable(true);
  ChainButton->setToolTip(
      QStringLiteral("Показать одну цепочку диалога: записи выше и ниже выбранной"));
  ChainButton->setAccessibleDescription(ChainButton->toolTip());
  record_buttons->addWidget(RemoveAnswerButton);
  record_buttons->addWidget(RemoveRecordButton);
  record_buttons->addWidget(ChainButton);
  record_buttons->addStretch(1);
  records_layout->addLayout(record_buttons);
  Tabs->addTab(records_page, QStringLiteral("&Записи"));

  auto* fallback_page = new QWidget(Tabs);
  auto* fallback_layout = new QVBoxLayout(fallback_page);
  FallbackView = MakeTable(fallback_page, "FallbackView", fallback_);
  FallbackView->setColumnWidth(FallbackModel::kFile, 72);
  FallbackView->setColumnWidth(FallbackModel::kNumber, 64);
  FallbackView->setAccessibleName(QStringLiteral("Запасные фразы"));
  fallback_layout->addWidget(FallbackView, 1);
  auto* fallback_buttons = new QHBoxLayout();
  RemovePhraseButton =
      MakeButton(fallback_page, "RemovePhraseButton", QStringLiteral("&Удалить фразу"));
  fallback_buttons->addWidget(RemovePhraseButton);
  fallback_buttons->addStretch(1);
  fallback_layout->addLayout(fallback_buttons);
  Tabs->addTab(fallback_page, QStringLiteral("Запасные &фразы (W1, W2)"));

  auto* bottom = new QHBoxLayout();
  BackupButton = MakeButton(this, "BackupButton", QStringLiteral("Сохранить &копию..."));
  BackupButton->setToolTip(QStringLiteral(
      "Записать все файлы папки Base в один архив .tar.gz, как besedka base backup"));
  BackupButton->setAccessibleDescription(BackupButton->toolTip());
  BackupLabel = new QLabel(this);
  BackupLabel->setObjectName("BackupLabel");
  // "к" belongs to "Сохранить копию", so closing takes "р".
  CloseButton = MakeButton(this, "CloseButton", QStringLiteral("Зак&рыть"));
  // Has to run before the tab order is set below, which needs ExportButton and ImportButton to
  // exist; it also puts its buttons to the left of the backup button.
  BuildTransferButtons(bottom);
  bottom->addWidget(BackupButton);
  bottom->addWidget(BackupLabel, 1);
  bottom->addWidget(CloseButton);
  layout->addLayout(bottom);

  // One chain runs through the controls of both pages; Qt passes over those on the hidden page, so
  // Tab goes from the shown page straight to the bottom row.
  setTabOrder(SearchEdit, Tabs);
  setTabOrder(Tabs, RecordsView);
  setTabOrder(RecordsView, AnswersList);
  setTabOrder(AnswersList, RemoveAnswerButton);
  setTabOrder(RemoveAnswerButton, RemoveRecordButton);
  setTabOrder(RemoveRecordButton, ChainButton);
  setTabOrder(ChainButton, FallbackView);
  setTabOrder(FallbackView, RemovePhraseButton);
  setTabOrder(RemovePhraseButton, ExportButton);
  setTabOrder(ExportButton, ImportButton);
  setTabOrder(ImportButton, BackupButton);
  setTabOrder(BackupButton, CloseButton);

  connect(SearchEdit, &QLineEdit::textChanged, this, &PhraseStoreWindow::ApplySearch);
  // The rows change at once or when a search ends: the selection is taken before and put back.
  connect(records_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    // Read before the reset, while row numbers still lead to the old lines. With no current row
    // reselect_ keeps its value, so a search that matches nothing does not lose the record: it is
    // found again once the text is shortened.
    if (RecordsView->currentIndex().isValid()) reselect_ = SelectedLine();
  });
  connect(records_, &PhraseStoreModel::Rows, this, &PhraseStoreWindow::ShowRows);
  connect(RecordsView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &PhraseStoreWindow::ShowAnswersOfSelection);
  connect(AnswersList, &QListWidget::currentRowChanged, this, &PhraseStoreWindow::UpdateButtons);
  connect(FallbackView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &PhraseStoreWindow::UpdateButtons);
  connect(Tabs, &QTabWidget::currentChanged, this, &PhraseStoreWindow::UpdateCount);
  connect(RemoveAnswerButton, &QPushButton::clicked, this,
          &PhraseStoreWindow::RemoveSelectedAnswer);
  connect(RemoveRecordButton, &QPushButton::clicked, this,
          &PhraseStoreWindow::RemoveSelectedRecord);
  connect(RemovePhraseButton, &QPushButton::clicked, this,
          &PhraseStoreWindow::RemoveSelectedPhrase);
  // toggled is emitted by setChecked as well as by a click, which is why code that merely lets the
  // button up blocks its signals.
  connect(ChainButton, &QPushButton::toggled, this, &PhraseStoreWindow::ShowChain);
  connect(BackupButton, &QPushButton::clicked, this, &PhraseStoreWindow::SaveBackup);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void PhraseStoreWindow::BuildKeys() {
  // Delete removes what the focused list has selected; Esc closes, wherever the focus is.
  const std::pair<QWidget*, void (PhraseStoreWindow::*)()> removals[] = {
      {RecordsView, &PhraseStoreWindow::RemoveSelectedRecord},
      {AnswersList, &PhraseStoreWindow::RemoveSelectedAnswer},
      {FallbackView, &PhraseStoreWindow::RemoveSelectedPhrase},
  };
  for (const auto& [view, removal] : removals) {
    // The widget context keeps the three Delete shortcuts from clashing and leaves Delete in the
    // search field to edit text. A shortcut fires even when the matching button is disabled, so
    // each removal checks the selection itself.
    auto* key = new QShortcut(QKeySequence(QKeySequence::Delete), view, nullptr, nullptr,
                              Qt::WidgetShortcut);
    connect(key, &QShortcut::activated, this, removal);
  }
  // The down arrow in the search field goes on into the shown tab's table.
  new DownArrowIntoView(SearchEdit, [this]() -> QAbstractItemView* {
    // Asked anew at each use, so the answer follows the tab shown at that moment.
    return Tabs->currentWidget()->isAncestorOf(RecordsView) ? RecordsView : FallbackView;
  });
  auto* escape =
      new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// The function must not be empty: Confirm calls it unchecked, and an empty std::function throws
// when called.
void PhraseStoreWindow::SetConfirmation(Confirmation confirmation) {
  confirmation_ = std::move(confirmation);
}

void PhraseStoreWindow::SetBackupFileQuestion(BackupFileQuestion question) {
  backup_question_ = std::move(question);
}

// --- Opening and closing ---------------------------------------------------------------------

void PhraseStoreWindow::Open() {
  // The poller and the main window are stopped before the files are read, so that the window is
  // filled from a store no new turn from there is changing.
  owner_.StopPoller();
  owner_.DisableMainWindow();
  // A window of the main window is disabled with it; this one is then enabled on its own.
  setEnabled(true);
  // Notes that the main window is held; GiveBack looks at it so as to give it back once per
  // opening.
  open_ = true;
  BackupLabel->clear();
  LoadStore();
  LoadFallback(FallbackModel::kQuestionFile);
  LoadFallback(FallbackModel::kStatementFile);
  show();
  raise();
  activateWindow();
  SearchEdit->setFocus();
  SearchEdit->selectAll();
  watch_timer_->start();
}

void PhraseStoreWindow::closeEvent(QCloseEvent* event) {
  // Hidden by GiveBack, after the main window is given back.
  event->ignore();
  // The ignored event makes close() return false although the window does go away.
  GiveBack();
}

void PhraseStoreWindow::AwaitSavesOf(int file) {
  // Without a writer there is nothing to wait for. The wait is by path, so saves of the other
  // fallback file do not hold it up.
  if (saves_ != nullptr) saves_->Wait(fallback_files_[file].path());
}

// Stops the watching first, so no reload starts in a window on its way out. The main window is
// enabled before this one hides, because a disabled window cannot take the activation.
void PhraseStoreWindow::GiveBack() {
  watch_timer_->stop();
  if (open_) {
    open_ = false;
    owner_.StartPoller();
    owner_.EnableMainWindow();
  }
  // Hidden, the table holds none of the store's lines, which the store would copy at each change.
  records_->Release();
  hide();
  if (QWidget* main = parentWidget()) main->activateWindow();
}

// --- Reading the files -----------------------------------------------------------------------

void PhraseStoreWindow::LoadStore() {
  // Taken before the new entries replace the rows. If no row is current, the line last remembered
  // serves for showing the chain again.
  const std::size_t selected = SelectedLine() > 0 ? SelectedLine() : reselect_;
  const bool chain = ChainButton->isChecked();
  std::shared_ptr<const StoreEntries> entries;
  // Taken first, so that a save made while the store is read shows as a change.
  store_file_.Accept();
  try {
    // The main window's store as its turns left it, their saves included or still to come.
    entries = store_.Current().Snapshot();
  } catch (const std::exception& error) {
    ReportError(this, FailureText(error));
  }
  // After a reload, a line that is gone hands the selection to its neighbour rather than to the
  // first row.
  reselect_near_ = true;
  // Worked out before the entries are moved away below. A failed read leaves the pointer null and
  // counts as no records, and so does a snapshot of a single entry.
  const bool records = entries && entries->size() > 1;
  if (chain && !records) {
    // Unblocked, setChecked would run ShowChain in the middle of the load, against the old rows.
    const QSignalBlocker quiet(ChainButton);
    ChainButton->setChecked(false);
  }
  records_->SetEntries(std::move(entries));
  // The chain is laid out again over the new entries, so a reload does not throw the user back to
  // the full table.
  if (chain && records) records_->ShowChainOf(selected);
}

void PhraseStoreWindow::LoadFallback(int file) {
  const auto which = static_cast<FallbackModel::File>(file);
  const QModelIndex current = FallbackView->currentIndex();
  std::optional<FallbackModel::Place> selected;
  // The place, a file and an index in it, outlives the reload; the row number does not, as both
  // files share one table and the search hides entries.
  if (current.isValid()) selected = fallback_->PlaceAt(current.row());
  std::vector<std::string> entries;
  // The file as the turns so far left it, their saves written.
  AwaitSavesOf(file);
  try {
    entries = fallback_files_[file].Read();
  } catch (const std::exception& error) {
    ReportError(this, FailureText(error));
  }
  fallback_->SetEntries(which, std::move(entries));
  int row = selected ? fallback_->RowOf(*selected) : -1;
  // The entry selected stays selected; one removed or gone leaves the selection on the entry that
  // took its place, else on the nearest one before it.
  if (row < 0 && selected) {
    // If entry 5 was the last one and is removed, index 5 finds no row and index 4 is tried next,
    // and so on down. Entries hidden by the search give no row and are stepped over in the same
    // way.
    for (FallbackModel::Place place = *selected; row < 0 && place.index > 0; --place.index) {
      row = fallback_->RowOf(place);
    }
  }
  // Nothing found near the old place selects the last row; nothing selected before selects the
  // first.
  if (row < 0 && fallback_->rowCount() > 0) row = selected ? fallback_->rowCount() - 1 : 0;
  if (row >= 0) FallbackView->setCurrentIndex(fallback_->index(row, FallbackModel::kPhrase));
  UpdateCount();
  UpdateButtons();
}

void PhraseStoreWindow::ReloadChanged() {
  // Each file is judged on its own, so a change to one leaves the rows and selection of the others
  // to stand.
  if (store_file_.Changed()) LoadStore();
  for (int file = 0; file < FallbackModel::kFiles; ++file) {
    if (fallback_files_[file].Changed()) LoadFallback(file);
  }
}

// --- Search, selection and the chain ----------------------------------------------------------

void PhraseStoreWindow::ApplySearch(const QString& text) {
  {
    // A search replaces the chain. With signals on, letting the button up would run ShowChain,
    // which starts a search itself and sets reselect_near_ to true.
    const QSignalBlocker quiet(ChainButton);
    ChainButton->setChecked(false);
  }
  // The record selected before, if it is still shown; the first match otherwise.
  reselect_near_ = false;
  // The flag above is set first because the rows may change within this call, and ShowRows reads
  // it then.
  records_->SetSearchText(text);
  fallback_->SetSearchText(text);
  if (fallback_->rowCount() > 0) {
    // Fallback phrases do not keep their selection over a search: the first match is taken.
    FallbackView->setCurrentIndex(fallback_->index(0, FallbackModel::kPhrase));
  }
  UpdateCount();
}

void PhraseStoreWindow::ShowChain(bool on) {
  // Comes before the selection is read, since the chain is asked for by line number and that
  // number has to belong to the current store.
  ShowNewestRows();
  const std::size_t selected = SelectedLine();
  reselect_near_ = true;
  if (on && selected > 0) {
    records_->ShowChainOf(selected);
  } else {
    if (on) {
      // With no record selected there is no chain to show, so the button comes up again and the
      // searched rows stay.
      const QSignalBlocker quiet(ChainButton);
      ChainButton->setChecked(false);
    }
    // Leaving the chain brings back the rows of the text still in the search field, not the whole
    // store.
    records_->SetSearchText(SearchEdit->text());
  }
}

// Lines count from 1 and 0 means no selection, unlike rows, which count from 0.
std::size_t PhraseStoreWindow::SelectedLine() const {
  const QModelIndex current = RecordsView->currentIndex();
  return current.isValid() ? records_->LineAt(current.row()) : 0;
}

int PhraseStoreWindow::SelectedAnswer() const {
  return SelectedLine() > 0 ? AnswersList->currentRow() : -1;
}

bool PhraseStoreWindow::SelectLine(std::size_t line) {
  // A line hidden by the search or the chain has no row; the selection is then left as it was.
  const int row = line > 0 ? records_->RowOf(line) : -1;
  if (row < 0) return false;
  const QModelIndex index = records_->index(row, PhraseStoreModel::kKey);
  RecordsView->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  RecordsView->scrollTo(index);
  return true;
}

void PhraseStoreWindow::ShowRows() {
  if (const int rows = records_->rowCount(); rows > 0) {
    int row = reselect_near_ ? std::min(records_->FirstRowFrom(reselect_), rows - 1)
                             : records_->RowOf(reselect_);
    SelectLine(records_->LineAt(std::max(row, 0)));
  }
  // Called outright because a model reset drops the current row without a signal; with no rows
  // left, the list would otherwise keep the answers of a record no longer shown.
  ShowAnswersOfSelection();
  UpdateCount();
}

void PhraseStoreWindow::ShowAnswersOfSelection() {
  // The same record shown again (after one of its answers went) keeps its place in the list.
  const std::size_t line = SelectedLine();
  // Read before the list is cleared, which loses the current row. Another record starts at its
  // first answer.
  const int kept = line == answers_line_ ? AnswersList->currentRow() : 0;
  answers_line_ = line;
  AnswersList->clear();
  for (const std::string& answer : records_->AnswersOf(line)) {
    AnswersList->addItem(FromCp1251(answer));
  }
  if (AnswersList->count() > 0) {
    // With the second of four answers removed, row 1 stays and shows the next one; with the fourth
    // removed, row 3 is brought down to 2, the new last.
    AnswersList->setCurrentRow(std::clamp(kept, 0, AnswersList->count() - 1));
  }
  UpdateButtons();
}

void PhraseStoreWindow::UpdateCount() {
  // The label speaks for the shown tab alone, so it is refreshed on a change of tab as well as of
  // rows.
  const bool records = Tabs->currentIndex() == kRecordsTab;
  const int shown = records ? records_->rowCount() : fallback_->rowCount();
  const int total = records ? records_->TotalRecords() : fallback_->TotalEntries();
  CountLabel->setText(QStringLiteral("Показано: %1 из %2").arg(shown).arg(total));
}

void PhraseStoreWindow::UpdateButtons() {
  RemoveAnswerButton->setEnabled(SelectedAnswer() >= 0);
  RemoveRecordButton->setEnabled(SelectedLine() > 0);
  // A pressed chain button stays enabled without a selection, or the user could not leave the
  // chain.
  ChainButton->setEnabled(SelectedLine() > 0 || ChainButton->isChecked());
  RemovePhraseButton->setEnabled(FallbackView->currentIndex().isValid());
}

// --- Removing ----------------------------------------------------------------------------------

bool PhraseStoreWindow::Confirm(const QString& question) {
  // The question may run an event loop in which the watch timer reloads the tables, so callers
  // copy what they need before asking and do not read the selection afterwards.
  const bool confirmed = confirmation_(this, question);
  // The keyboard comes back here from the question box, also where no window manager gives it.
  activateWindow();
  return confirmed;
}

// The last sentence of the message holds because the callers reload right after it.
void PhraseStoreWindow::TellLineChanged() {
  ReportError(this, QStringLiteral("Файл изменился, пока был показан: ничего не удалено. "
                                   "Теперь в таблице то, что в файле сейчас."));
}

void PhraseStoreWindow::ShowNewestRows() {
  // Rows still waiting for a search may show the store before its last change, whose line
  // numbers no longer name the same records. Rows of the store as it is stay, search or not:
  // what is selected on screen is what a removal removes.
  if (!records_->showsNewest()) records_->FinishSearch();
}

void PhraseStoreWindow::RemoveSelectedAnswer() {
  ShowNewestRows();
  const std::size_t line = SelectedLine();
  const int answer = SelectedAnswer();
  if (line == 0 || answer < 0) return;
  // The text is copied along with the line number: should a reload or another copy of the program
  // change the store during the question, the number alone could name a different record.
  const std::string shown = records_->Line(line);
  const std::optional<Record> record = ParseRecord(shown);
  const std::vector<std::string> answers = records_->AnswersOf(line);
  // Guards the index used below: a line that does not parse as a record, or a list row without an
  // answer behind it, ends the removal quietly.
  if (!record || answer >= static_cast<int>(answers.size())) return;
  // Both texts go into one arg call, which fills the places together, so a "%2" inside an answer
  // is left as it is.
  if (!Confirm(QStringLiteral("Удалить ответ %1 записи %2?")
                   .arg(Quoted(answers[static_cast<std::size_t>(answer)]), Quoted(record->key)))) {
    return;
  }
  try {
    // False means the line no longer reads as it was shown and nothing was removed; failures come
    // as exceptions.
    if (!ForgetAnswerInStore(store_, line, shown, static_cast<std::size_t>(answer))) {
      TellLineChanged();
    }
  } catch (const std::exception& error) {
    ReportError(this, FailureText(error));
  }
  // The table shows the store as it is now, saved or not.
  LoadStore();
}

void PhraseStoreWindow::RemoveSelectedRecord() {
  ShowNewestRows();
  const std::size_t line = SelectedLine();
  if (line == 0) return;
  const std::string shown = records_->Line(line);
  const std::optional<Record> record = ParseRecord(shown);
  const std::size_t answers = records_->AnswersOf(line).size();
  QString question;
  // A line that is not a valid record can still be removed; the question then quotes it whole, as
  // there is no key to name.
  if (!record) {
    question = QStringLiteral("Удалить строку №%1 %2?").arg(line).arg(Quoted(shown));
  } else if (answers == 0) {
    question = QStringLiteral("Удалить запись №%1 %2?").arg(line).arg(Quoted(record->key));
  } else {
    question = QStringLiteral("Удалить запись №%1 %2 и её ответы (%3)?")
                   .arg(line)
                   .arg(Quoted(record->key))
                   .arg(answers);
  }
  if (!Confirm(question)) return;
  try {
    if (!ForgetRecordInStore(store_, line, shown)) {
      TellLineChanged();
    }
  } catch (const std::exception& error) {
    ReportError(this, FailureText(error));
  }
  LoadStore();
}

void PhraseStoreWindow::RemoveSelectedPhrase() {
  const QModelIndex current = FallbackView->currentIndex();
  if (!current.isValid()) return;
  // Kept as a place rather than a row, because a reload during the question can shift the rows.
  const FallbackModel::Place place = fallback_->PlaceAt(current.row());
  const std::string shown = fallback_->EntryAt(place);
  if (!Confirm(QStringLiteral("Удалить фразу %1 из %2?")
                   .arg(Quoted(shown), FallbackModel::FileName(place.file)))) {
    return;
  }
  // The file as the turns so far left it: a save still to come would undo the removal.
  AwaitSavesOf(place.file);
  try {
    // The index says where to look and the text what must stand there; if they disagree, the file
    // is left alone and the user is told.
    if (!ForgetEntryInFile(fallback_files_[place.file].path(), place.index, shown)) {
      TellLineChanged();
    }
  } catch (const std::exception& error) {
    ReportError(this, FailureText(error));
  }
  // The other fallback file was not touched and need not be read again.
  LoadFallback(place.file);
}

// --- The backup ------------------------------------------------------------------------------

void PhraseStoreWindow::SaveBackup() {
  const QString chosen = backup_question_(this);
  // The keyboard comes back here from the dialog, also where no window manager gives it.
  activateWindow();
  if (chosen.isEmpty()) return;
  const QString path = WithArchiveSuffix(chosen);
  // Cleared once a file is chosen, so an earlier success does not stand beside a new failure; a
  // cancelled dialog leaves the old text.
  BackupLabel->clear();
  try {
    // Set before the waits below, which can take a while themselves, and gone at the end of the
    // try block.
    const WaitCursor waiting;
    // The files as the turns so far left them: a turn's save still on its way belongs in the copy.
    store_.FinishSaving();
    AwaitSavesOf(FallbackModel::kQuestionFile);
    AwaitSavesOf(FallbackModel::kStatementFile);
    // encodeName turns the path into the bytes the system's file names use, which the archive
    // writer takes as a plain string.
    const std::size_t files = WriteBaseBackup(folder_, QFile::encodeName(path).toStdString());
    BackupLabel->setText(QStringLiteral("Копия сохранена в %1 (файлов: %2).").arg(path).arg(files));
  } catch (const ArchiveRefusal& refusal) {
    // A refusal has its own handler so that it can be worded in the window's language; other
    // errors take the general text.
    ReportError(this, RefusalText(refusal));
  } catch (const std::exception& error) {
    ReportError(this, FailureText(error));
  }
}

}  // namespace besedka
