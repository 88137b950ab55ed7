// The phrase store window's "Экспорт..." and "Импорт...": the tool's own export and import
// (StoreTransfer.h) under the window's session, which holds the folder's lock shared already.
// What the tool would print is shown in Russian: the summary under the buttons, a refusal in a
// box.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <exception>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "io/AtomicFile.h"
#include "ui/ErrorBox.h"
#include "ui/PhraseStoreWindow.h"
#include "ui/RussianMessages.h"
#include "ui/console/tool/StoreTransfer.h"

namespace besedka {
namespace {

constexpr const char* kTextFilter = "Текст (*.txt)";
constexpr const char* kTsvFilter = "Таблица TSV (*.tsv)";

StoreTransferQuestions::ExportTarget AskForExportFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Экспорт базы фраз"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QString::fromUtf8(kTextFilter), QString::fromUtf8(kTsvFilter)});
  dialog.setDirectory(QDir::home());
  dialog.selectFile(QStringLiteral("besedka-base.txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const bool tsv = dialog.selectedNameFilter() == QString::fromUtf8(kTsvFilter);
  QString path = dialog.selectedFiles().constFirst();
  // A name typed without a suffix gets the chosen filter's.
  if (!QFileInfo(path).fileName().contains(u'.')) path += tsv ? ".tsv" : ".txt";
  return {.path = path, .tsv = tsv};
}

QString AskForImportFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Импорт базы фраз"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(
      {QStringLiteral("Экспорт базы (*.txt *.tsv)"), QStringLiteral("Все файлы (*)")});
  dialog.setDirectory(QDir::home());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// What one of the tool's commands printed, run on the window's folder with its texts in Russian.
struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};

ToolRun RunToolCommand(const WorkFolder& folder,
                       const std::function<int(const ToolContext&)>& command) {
  std::ostringstream out;
  std::ostringstream err;
  const RussianMessages russian;
  const std::filesystem::path caller;
  const ToolContext tool{.folder = folder, .out = out, .err = err, .caller = caller};
  const int status = command(tool);
  return {.status = status, .out = out.str(), .err = err.str()};
}

bool AskToReplace(QWidget* parent, const QString& question) {
  return AskInStoreBox(parent, question, QStringLiteral("&Заменить"));
}

// The tool's lines to standard error, without the program's name each begins with.
QString ToolMessages(const std::string& text) {
  QString out = QString::fromStdString(text);
  out.replace(QStringLiteral("besedka: "), QString());
  return out.trimmed();
}

}  // namespace

StoreTransferQuestions StoreTransferQuestions::Dialogs() {
  return {
      .export_file = AskForExportFile, .import_file = AskForImportFile, .replace = AskToReplace};
}

void PhraseStoreWindow::BuildTransferButtons(QHBoxLayout* row) {
  ExportButton = new QPushButton(QStringLiteral("&Экспорт..."), this);
  ExportButton->setObjectName("ExportButton");
  ExportButton->setAutoDefault(false);
  ExportButton->setAccessibleName(QStringLiteral("Экспорт"));
  ExportButton->setToolTip(
      QStringLiteral("Записать базу фраз в текстовый файл, как besedka base export"));
  ImportButton = new QPushButton(QStringLiteral("&Импорт..."), this);
  ImportButton->setObjectName("ImportButton");
  ImportButton->setAutoDefault(false);
  ImportButton->setAccessibleName(QStringLiteral("Импорт"));
  ImportButton->setToolTip(
      QStringLiteral("Заменить базу фраз экспортом из файла, как besedka base import"));
  row->addWidget(ExportButton);
  row->addWidget(ImportButton);
  connect(ExportButton, &QPushButton::clicked, this, &PhraseStoreWindow::ExportStore);
  connect(ImportButton, &QPushButton::clicked, this, &PhraseStoreWindow::ImportStore);
}

void PhraseStoreWindow::SetTransferQuestions(StoreTransferQuestions questions) {
  transfer_questions_ = std::move(questions);
}

void PhraseStoreWindow::ExportStore() {
  const StoreTransferQuestions::ExportTarget target = transfer_questions_.export_file(this);
  // The keyboard comes back here from the dialog, also where no window manager gives it.
  activateWindow();
  if (target.path.isEmpty()) return;
  BackupLabel->clear();
  try {
    // The store as the turns so far left it.
    store_.FinishSaving();
    const ToolRun run = RunToolCommand(folder_, [&](const ToolContext& tool) {
      return ExportStoreTo(tool, target.tsv ? ExportFormat::kTsv : ExportFormat::kText);
    });
    if (run.status != 0) {
      ReportError(this, ToolMessages(run.err));
      return;
    }
    WriteFileAtomically(QFile::encodeName(target.path).toStdString(), run.out, 0600);
    BackupLabel->setText(QStringLiteral("База фраз выгружена в %1.").arg(target.path));
  } catch (const std::exception& error) {
    ReportError(this, QString::fromUtf8(error.what()));
  }
}

void PhraseStoreWindow::ImportStore() {
  const QString source = transfer_questions_.import_file(this);
  activateWindow();
  if (source.isEmpty()) return;
  const bool replace = transfer_questions_.replace(
      this, QStringLiteral("Заменить базу фраз записями из %1? Прежняя база останется в "
                           "Base/Words.Dat.bak.")
                .arg(QFileInfo(source).fileName()));
  activateWindow();
  if (!replace) return;
  BackupLabel->clear();
  try {
    // The backup keeps the store as the turns so far left it.
    store_.FinishSaving();
    const ToolRun run = RunToolCommand(folder_, [&](const ToolContext& tool) {
      return ImportStoreFrom(tool, QFile::encodeName(source).toStdString(), std::nullopt,
                             InputEncoding::kDetect, /*chat_holds_lock=*/true);
    });
    if (run.status != 0) {
      ReportError(this, ToolMessages(run.err));
    } else {
      BackupLabel->setText(QString::fromStdString(run.out).trimmed());
    }
  } catch (const std::exception& error) {
    ReportError(this, QString::fromUtf8(error.what()));
  }
  // The table shows the store as the file holds it now.
  LoadStore();
}

}  // namespace besedka
