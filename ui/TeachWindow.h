// The window of "Обучить из файла...": asks for a file and how to read it ("как диалог", each
// line the reply to the one before it, or "как мои реплики", each line a phrase of the user's),
// then trains the phrase store from it as `besedka train` does (TeachRun), showing the lines
// done of all and the phrases per second, with "Отмена", which leaves the store as it was. At
// the end it shows the tool's summary. It is no modal window: the main window stays usable while
// the run goes on, only it takes no turn (the owner's `begin` and `end` around the run).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "phrasebase/WorkFolder.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace besedka {

class TeachRun;

inline constexpr const char* kTeachCaption = "Обучение";

class TeachWindow : public QWidget {
  Q_OBJECT

 public:
  // What the main window does around a run: `begin` puts its saves on disk and stops taking
  // turns (false: it could not, and nothing starts); `end` reads the files again and takes turns
  // again. Both run on the main thread.
  struct Owner {
    std::function<bool()> begin;
    std::function<void()> end;
  };
  // Asks for the file to learn from; empty when cancelled.
  using FileQuestion = std::function<QString(QWidget* parent)>;
  // Asks how to read it: true as a dialogue, false as the user's phrases, none when cancelled.
  using ModeQuestion = std::function<std::optional<bool>(QWidget* parent)>;

  // How often the window shows where the run stands.
  static constexpr int kShowIntervalMs = 100;
  // How long after a run that wrote the files the owner's `end` waits: the store reads a file
  // changed in the last 100 ms twice (a later change could share its stamp), and the window's
  // event loop would wait for both reads.
  static constexpr int kSettleMs = 150;

  // Created hidden, over the Base of `folder`.
  TeachWindow(const WorkFolder& folder, Owner owner, QWidget* parent = nullptr);
  ~TeachWindow() override;

  // The menu's command: the two questions, then the run with this window shown. While a run is
  // going on it only brings the window forward.
  void Open();
  // Starts the run itself, as after the questions.
  void Start(const QString& file, bool dialogue);
  // From the start until the owner's `end` has run.
  bool Running() const { return run_ != nullptr || ending_; }

  void SetFileQuestion(FileQuestion question);
  void SetModeQuestion(ModeQuestion question);

  QLabel* FileLabel = nullptr;
  QLabel* LinesLabel = nullptr;
  QLabel* RateLabel = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPlainTextEdit* SummaryText = nullptr;
  QPushButton* CancelButton = nullptr;  // "Отмена" while the run goes on, then "Закрыть"

 public slots:
  // "Отмена" while the run goes on; afterwards it closes the window.
  void CancelOrClose();
  // Shows where the run stands, and its end once it has ended.
  void ShowProgress();

 signals:
  // The run ended (done, failed or cancelled), the window shows how, and the owner's `end` ran.
  void Ended();

 protected:
  // Closing while the run goes on cancels it; the window stays to say so.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void Finish();
  void End();

  WorkFolder folder_;
  Owner owner_;
  FileQuestion file_question_;
  ModeQuestion mode_question_;
  std::unique_ptr<TeachRun> run_;
  bool ending_ = false;  // the run is over, the owner's `end` still to come
  QTimer* show_timer_ = nullptr;
};

}  // namespace besedka
