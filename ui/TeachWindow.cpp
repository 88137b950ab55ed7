#include "ui/TeachWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

#include "ui/ErrorBox.h"
#include "ui/Fonts.h"
#include "ui/TeachRun.h"

namespace besedka {
namespace {

QString AskForTeachFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Обучить из файла"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The run tells the kind by the content; the filters only narrow what the dialog lists.
  dialog.setNameFilters(
      {QStringLiteral("Тексты, чаты и субтитры (*.txt *.json *.srt)"),
       QStringLiteral("Текст (*.txt)"), QStringLiteral("Экспорт Telegram (result.json *.json)"),
       QStringLiteral("Чат WhatsApp (*.txt)"), QStringLiteral("Субтитры SubRip (*.srt)"),
       QStringLiteral("Все файлы (*)")});
  dialog.setDirectory(QDir::home());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

std::optional<bool> AskForMode(QWidget* parent) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Как читать файл"),
                  QStringLiteral("Как диалог: каждая строка — ответ на строку перед ней.\n"
                                 "Как мои реплики: каждая строка — моя фраза, как если бы я "
                                 "набрал её сам."),
                  QMessageBox::NoButton, parent);
  QPushButton* dialogue = box.addButton(QStringLiteral("как &диалог"), QMessageBox::AcceptRole);
  QPushButton* mine = box.addButton(QStringLiteral("как &мои реплики"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("&Отмена"), QMessageBox::RejectRole);
  dialogue->setAccessibleName(QStringLiteral("как диалог"));
  mine->setAccessibleName(QStringLiteral("как мои реплики"));
  box.setDefaultButton(dialogue);
  box.exec();
  if (box.clickedButton() == dialogue) return true;
  if (box.clickedButton() == mine) return false;
  return std::nullopt;
}

QString LinesText(const TrainProgress& progress) {
  if (progress.total == 0) return QStringLiteral("Строк: %1").arg(progress.lines);
  return QStringLiteral("Строк: %1 из %2").arg(progress.lines).arg(progress.total);
}

QString RateText(const TrainProgress& progress) {
  const double rate =
      progress.seconds > 0 ? static_cast<double>(progress.turns) / progress.seconds : 0;
  return QStringLiteral("Фраз в секунду: %1").arg(static_cast<qlonglong>(rate));
}

}  // namespace

TeachWindow::TeachWindow(const WorkFolder& folder, Owner owner, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      folder_(folder),
      owner_(std::move(owner)),
      file_question_(AskForTeachFile),
      mode_question_(AskForMode) {
  setObjectName("TeachWindow");
  setWindowTitle(QString::fromUtf8(kTeachCaption));
  setAccessibleName(QString::fromUtf8(kTeachCaption));
  InstallFontFallbacks();
  setFont(WindowFont());
  BuildControls();
  show_timer_ = new QTimer(this);
  show_timer_->setObjectName("ShowTimer");
  show_timer_->setInterval(kShowIntervalMs);
  connect(show_timer_, &QTimer::timeout, this, &TeachWindow::ShowProgress);
  resize(520, 360);
  if (const QScreen* screen = QApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

TeachWindow::~TeachWindow() = default;

void TeachWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  FileLabel = new QLabel(this);
  FileLabel->setObjectName("FileLabel");
  FileLabel->setAccessibleName(QStringLiteral("Файл"));
  FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LinesLabel = new QLabel(this);
  LinesLabel->setObjectName("LinesLabel");
  LinesLabel->setAccessibleName(QStringLiteral("Строк сделано"));
  RateLabel = new QLabel(this);
  RateLabel->setObjectName("RateLabel");
  RateLabel->setAccessibleName(QStringLiteral("Фраз в секунду"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setAccessibleName(QStringLiteral("Ход обучения"));
  SummaryText = new QPlainTextEdit(this);
  SummaryText->setObjectName("SummaryText");
  SummaryText->setAccessibleName(QStringLiteral("Итог обучения"));
  SummaryText->setReadOnly(true);
  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setAccessibleName(QStringLiteral("Отмена"));
  // Enter presses it when it has the focus, as in a dialog: this window is none.
  CancelButton->setAutoDefault(true);
  layout->addWidget(FileLabel);
  layout->addWidget(LinesLabel);
  layout->addWidget(RateLabel);
  layout->addWidget(ProgressBar1);
  layout->addWidget(SummaryText, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(CancelButton, &QPushButton::clicked, this, &TeachWindow::CancelOrClose);
  auto* escape =
      new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, this, &TeachWindow::CancelOrClose);
}

void TeachWindow::SetFileQuestion(FileQuestion question) { file_question_ = std::move(question); }

void TeachWindow::SetModeQuestion(ModeQuestion question) { mode_question_ = std::move(question); }

void TeachWindow::Open() {
  if (Running()) {
    show();
    raise();
    activateWindow();
    return;
  }
  QWidget* parent = parentWidget();
  const QString file = file_question_(parent);
  if (file.isEmpty()) return;
  const std::optional<bool> dialogue = mode_question_(parent);
  if (!dialogue) return;
  Start(file, *dialogue);
}

void TeachWindow::Start(const QString& file, bool dialogue) {
  if (Running()) return;
  if (owner_.begin && !owner_.begin()) return;
  TrainOptions options;
  options.file = QFile::encodeName(file).toStdString();
  options.dialogue = dialogue;
  FileLabel->setText(QStringLiteral("Файл: %1 (%2)")
                         .arg(QFileInfo(file).fileName(), dialogue
                                                              ? QStringLiteral("как диалог")
                                                              : QStringLiteral("как мои реплики")));
  LinesLabel->setText(QStringLiteral("Строк: 0"));
  RateLabel->setText(QStringLiteral("Фраз в секунду: 0"));
  ProgressBar1->setRange(0, 0);
  SummaryText->clear();
  CancelButton->setText(QStringLiteral("Отмена"));
  CancelButton->setAccessibleName(QStringLiteral("Отмена"));
  CancelButton->setEnabled(true);
  run_ = std::make_unique<TeachRun>(folder_, std::move(options));
  show();
  raise();
  activateWindow();
  CancelButton->setFocus();
  show_timer_->start();
}

void TeachWindow::ShowProgress() {
  if (!run_) return;
  const TrainProgress progress = run_->Progress();
  LinesLabel->setText(LinesText(progress));
  RateLabel->setText(RateText(progress));
  if (progress.total > 0) {
    // A bar counts in int: a file of more lines is shown in thousandths.
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(static_cast<int>(progress.lines * 1000 / progress.total));
  }
  if (run_->Finished()) Finish();
}

void TeachWindow::Finish() {
  show_timer_->stop();
  const TeachRun::Result result = run_->Take();
  run_.reset();
  ending_ = true;
  ProgressBar1->setRange(0, 1);
  if (result.status == kTrainCancelled) {
    ProgressBar1->setValue(0);
    SummaryText->setPlainText(
        QStringLiteral("Обучение отменено: база фраз осталась такой, как была."));
  } else if (result.status == 0) {
    ProgressBar1->setValue(1);
    const QString summary = QString::fromStdString(result.summary);
    SummaryText->setPlainText(summary);
    // The tool's summary, also where a terminal or a log sees it.
    std::fputs(result.summary.c_str(), stdout);
    std::fflush(stdout);
  } else {
    ProgressBar1->setValue(0);
    const QString errors = QString::fromStdString(result.errors).trimmed();
    SummaryText->setPlainText(errors);
    ReportError(this, errors);
  }
  CancelButton->setText(QStringLiteral("Закрыть"));
  CancelButton->setAccessibleName(QStringLiteral("Закрыть"));
  CancelButton->setEnabled(true);
  CancelButton->setFocus();
  // Only a run that ended well wrote the files.
  if (result.status == 0) {
    QTimer::singleShot(kSettleMs, this, &TeachWindow::End);
  } else {
    End();
  }
}

void TeachWindow::End() {
  ending_ = false;
  if (owner_.end) owner_.end();
  emit Ended();
}

void TeachWindow::CancelOrClose() {
  if (run_) {
    run_->Cancel();
    CancelButton->setEnabled(false);
    SummaryText->setPlainText(QStringLiteral("Обучение отменяется..."));
    return;
  }
  hide();
  if (QWidget* main = parentWidget()) main->activateWindow();
}

void TeachWindow::closeEvent(QCloseEvent* event) {
  if (run_) {
    event->ignore();
    CancelOrClose();
    return;
  }
  event->accept();
  if (QWidget* main = parentWidget()) main->activateWindow();
}

}  // namespace besedka
