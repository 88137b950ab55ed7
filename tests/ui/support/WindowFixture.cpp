/*
 * Runs a TForm1 on a test folder with a copy of the default data, and replaces chance, clock and
 * cues with scripted, fixed and recording ones. Tests write Base files first, then call Create()
 * or CreateSettled(), act on the window and read back its lines, files and error boxes. The
 * fixture owns both session and window, and the window refers to the session, so the window always
 * goes first. Tests see Unicode text, while the entries and lines read back are CP1251 and
 * converted here.
 */
#include "ui/support/WindowFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <mutex>

#include "phrasebase/PhraseList.h"
#include "phrasebase/WorkFolder.h"
#include "support/BaseFolder.h"
#include "ui/ErrorBox.h"
#include "ui/QtText.h"
#include "ui/support/Form1Controls.h"

namespace besedka::testing {

// Environment variables hold for the whole process, so this runs once, and before the first window
// is made. Speech clients are pointed at a socket path inside an empty temporary folder, and
// /bin/false stands in for the daemon, so starting one fails at once.
void KeepTheUsersSpeechAway() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Removed at the process's end.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    qputenv("SPEECHD_ADDRESS",
            "unix_socket:" + home.filePath("no-speech-dispatcher").toLocal8Bit());
    qputenv("SPEECHD_CMD", "/bin/false");
  });
}

WindowFixture::WindowFixture() {
  KeepTheUsersSpeechAway();
  folder_.CopyDefaultData();
}

WindowFixture::~WindowFixture() {
  CloseErrorBoxes();
  window_.reset();
  session_.reset();
}

TForm1& WindowFixture::Create() {
  auto random = std::make_unique<ScriptedRandom>();
  auto cues = std::make_unique<RecordingCues>();
  // Plain pointers are kept because ownership moves on into the window's services below.
  random_ = random.get();
  cues_ = cues.get();
  TForm1::Services services;
  services.random = std::move(random);
  services.clock = std::make_unique<FixedClock>();
  services.cues = std::move(cues);
  services.speech = std::move(speech_);
  // A moved-from member may still look set; clearing it keeps one window's speech from reaching
  // the next.
  speech_ = {};
  // On a second Create() the old window must go before its session is replaced, as it still refers
  // to it.
  window_.reset();
  session_ = std::make_unique<ChatSession>(WorkFolder(folder_.path()));
  window_ = std::make_unique<TForm1>(*session_, std::move(services));
  return *window_;
}

// Runs the loading step by hand, so the caller gets a loaded window without waiting for Timer3.
TForm1& WindowFixture::CreateSettled() {
  TForm1& form = Create();
  Timer1(form)->stop();
  Timer5(form)->stop();
  form.Timer3Timer();
  return form;
}

bool WindowFixture::ShowActive() {
  window_->show();
  QApplication::setActiveWindow(window_.get());
  return QTest::qWaitForWindowActive(window_.get());
}

void WindowFixture::WriteBase(const std::string& name, const std::vector<std::string>& utf8_lines) {
  folder_.WritePlainLines("Base/" + name, utf8_lines);
}

QStringList WindowFixture::ReadBase(const std::string& name) const {
  QStringList lines;
  for (const std::string& entry :
       testing::ReadEntries(WorkFolder(folder_.path()).Resolve("Base\\" + name))) {
    lines << FromCp1251(entry);
  }
  return lines;
}

// With a single row in each file, a random pick has only one reply to land on.
void WindowFixture::WriteOneRowReplies() {
  WriteBase("W1.Dat", {"Хороший вопрос."});
  WriteBase("W2.Dat", {"Понятно."});
}

QStringList ViewLines(TForm1& form) {
  QStringList lines;
  for (int i = 0; i < form.ViewLineCount(); ++i) lines << FromCp1251(form.ViewLine(i));
  return lines;
}

QStringList TranscriptLines(TForm1& form) {
  QStringList lines;
  for (const std::string& line : form.session().transcript().lines().entries())
    lines << FromCp1251(line);
  return lines;
}

LineLook SerifBoldLook() {
  LineLook look;
  look.color = {255, 255, 0};
  look.font_name = "DejaVu Serif";
  look.font_size = 12;
  look.bold = true;
  return look;
}

QStringList LogRecord(int learned, const QStringList& transcript) {
  QStringList lines = {
      "",
      QString(80, u'-'),
      QString(22, u' ') + QString(30, u'_'),
      QString(22, u' ') + "Дата - 22.12.2026   |   Время -11:18:52",
      QString(22, u' ') + QString(30, u'~'),
      "//Загружено фраз выученных программой: " + QString::number(learned),
  };
  lines << transcript << QString(53, u'=');
  return lines;
}

// Sends one press and release per character, a surrogate pair counting as one. For a letter
// followed by an emoji, size 3, the steps start at 0 and 1; the second takes two units and ends
// the loop.
void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(i, length);
    i += length - 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
  }
}

namespace {

QList<QMessageBox*> OpenBoxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box && box->objectName() == kErrorBoxName && box->isVisible()) boxes << box;
  }
  return boxes;
}

}  // namespace

QStringList ErrorBoxTexts() {
  // The boxes open from queued calls; let them all come.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QStringList texts;
  for (QMessageBox* box : OpenBoxes()) texts << box->text();
  return texts;
}

// close() may only schedule a box's deletion, and processEvents() does not carry out deferred
// deletes, so they are sent explicitly.
void CloseErrorBoxes() {
  for (QMessageBox* box : OpenBoxes()) box->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace besedka::testing
