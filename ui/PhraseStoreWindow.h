// The phrase store window ("База фраз"): what the program has learned, to see and to tend. One tab
// shows the phrase store's records as a table (PhraseStoreModel), with the answers of the
// selected record beneath it and the dialogue chain it belongs to on request; the other the
// learned fallback phrases of "Base\W1.Dat" and "Base\W2.Dat" (FallbackModel). A search field
// filters both as one types. The table shows the main window's phrase store, and a selected
// answer or record is removed through it; a fallback phrase is removed from its file read afresh.
// Each removal comes after one confirmation and is saved at once as `besedka base forget` saves
// (Forgetting.h: the file as it was kept as NAME.bak), and the table then shows what was saved.
// While the window is open it looks at the files twice a second and shows afresh one that another
// copy of the program saved. A fallback file's saves still being written by the main window's
// writer are waited for before the window reads or removes from it, so that a removal never
// meets, nor is undone by, a turn's late save; the store waits for its own.
// "Экспорт..." writes the store into a file as `besedka base export` does (text or tsv), and
// "Импорт..." replaces it by such a file after the same checks and with the same summary as
// `besedka base import`, the store as it was kept as Words.Dat.bak (StoreTransfer.h).
// "Сохранить копию..." writes every file of Base into a .tar.gz as `besedka base backup` does
// (BaseArchive.h), after those saves; the window, a chat, already holds the folder's lock shared.
//
// It behaves as a modal window the way the About window does: opening it stops the main window's
// poller and disables the main window, and every way of closing it (the close control, Esc,
// "Закрыть") gives both back and activates the main window.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WatchedFile.h"
#include "phrasebase/WorkFolder.h"
#include "ui/AuxiliaryWindowOwner.h"
#include "ui/StoreTransferQuestions.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace besedka {

class FallbackModel;
class PhraseStoreModel;

// What the window asks of the main window: what the About window asks.
using PhraseStoreOwner = AuxiliaryWindowOwner;

inline constexpr const char* kPhraseStoreCaption = "База фраз";
// A question in a box captioned as the window, answered by `accept` (with its access key) or
// "&Отмена"; true when `accept` was chosen.
bool AskInStoreBox(QWidget* parent, const QString& question, const QString& accept);

class PhraseStoreWindow : public QWidget {
  Q_OBJECT

 public:
  // Asks the user whether to go on with a removal; true to remove.
  using Confirmation = std::function<bool(QWidget* parent, const QString& question)>;
  // Asks the user where to save a backup; the file's path, or empty when cancelled.
  using BackupFileQuestion = std::function<QString(QWidget* parent)>;

  // How often an open window looks whether its files changed on disk.
  static constexpr int kWatchIntervalMs = 500;

  // Created hidden; the files are those of `folder`'s Base, `store` the main window's phrase store
  // of that folder, and `saves` (none: nothing to wait for) the writer of the main window's saves
  // of the fallback files; both outlive this window.
  PhraseStoreWindow(PhraseStoreOwner& owner, const WorkFolder& folder, PhraseStore& store,
                    BackgroundSaves* saves = nullptr, QWidget* parent = nullptr);
  ~PhraseStoreWindow() override;

  // The main menu's command, in order: stop the poller, disable the main window, read the
  // files, show this window enabled with the focus in the search field.
  void Open();
  // A question box with "Удалить" and "Отмена" unless a test gives another.
  void SetConfirmation(Confirmation confirmation);
  // A save dialog for "*.tar.gz" unless a test gives another.
  void SetBackupFileQuestion(BackupFileQuestion question);
  // The questions of the export and the import.
  void SetTransferQuestions(StoreTransferQuestions questions);

  PhraseStoreModel& records() const { return *records_; }
  FallbackModel& fallback() const { return *fallback_; }

  // The line of the store the selected row shows (0: none), and the selected answer (-1: none).
  std::size_t SelectedLine() const;
  int SelectedAnswer() const;
  // Selects the row that shows the store's line `line`; false when no row shows it.
  bool SelectLine(std::size_t line);

  QLineEdit* SearchEdit = nullptr;
  QLabel* CountLabel = nullptr;
  QTabWidget* Tabs = nullptr;
  QTableView* RecordsView = nullptr;
  QListWidget* AnswersList = nullptr;
  QPushButton* RemoveAnswerButton = nullptr;
  QPushButton* RemoveRecordButton = nullptr;
  QPushButton* ChainButton = nullptr;  // checkable: the chain of the selected record alone
  QTableView* FallbackView = nullptr;
  QPushButton* RemovePhraseButton = nullptr;
  QPushButton* ExportButton = nullptr;
  QPushButton* ImportButton = nullptr;
  QPushButton* BackupButton = nullptr;
  QLabel* BackupLabel = nullptr;  // where the last backup went
  QPushButton* CloseButton = nullptr;

 public slots:
  // Reads again each file that changed on disk since it was read.
  void ReloadChanged();
  void RemoveSelectedAnswer();
  void RemoveSelectedRecord();
  void RemoveSelectedPhrase();
  void ShowChain(bool on);
  // Asks for a file and writes the backup of Base there; a failure is reported, nothing else
  // changes.
  void SaveBackup();
  // Asks for a file and a format and writes the export there; what the tool would say of a
  // store it cannot export is reported, and nothing is written.
  void ExportStore();
  // Asks for an export and replaces the store by it once the user agrees; a bad line is
  // reported as the tool reports it, and nothing is written.
  void ImportStore();

 protected:
  // Every way of closing gives the main window back.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BuildKeys();
  void BuildTransferButtons(QHBoxLayout* row);
  void ApplySearch(const QString& text);
  // Each reads its file (or files) afresh; a file that cannot be read is reported once until
  // it changes, and shows as empty.
  void LoadStore();
  void LoadFallback(int file);
  // After the table's rows changed: the line selected before is selected again if a row shows
  // it; else, after a search, the first row, and otherwise the first shown line after it, or the
  // last row.
  void ShowRows();
  void ShowAnswersOfSelection();
  // Waits for the search in hand if the rows show the store before its last change, so that the
  // selection names a line of the store as it is.
  void ShowNewestRows();
  void UpdateCount();
  void UpdateButtons();
  bool Confirm(const QString& question);
  // The file removed from changed since it was shown: nothing was removed; the user is told.
  void TellLineChanged();
  void GiveBack();
  // Returns once the main window's saves of a fallback file asked for so far are on disk (or
  // failed).
  void AwaitSavesOf(int file);

  PhraseStoreOwner& owner_;
  WorkFolder folder_;
  PhraseStore& store_;
  BackgroundSaves* saves_;
  WatchedFile store_file_;
  WatchedFile fallback_files_[2];
  PhraseStoreModel* records_ = nullptr;
  FallbackModel* fallback_ = nullptr;
  QTimer* watch_timer_ = nullptr;
  Confirmation confirmation_;
  BackupFileQuestion backup_question_;
  StoreTransferQuestions transfer_questions_ = StoreTransferQuestions::Dialogs();
  bool open_ = false;
  std::size_t answers_line_ = 0;  // the line whose answers the list shows
  std::size_t reselect_ = 0;      // the line last selected, to select again when the rows change
  bool reselect_near_ = true;     // false: after a search
};

}  // namespace besedka
