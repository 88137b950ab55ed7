// The real main window on a temporary working folder copied from data/, with a scripted random
// generator, a fixed clock and a recording cue player, plus helpers that type into it and read
// the error boxes it opens.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "history/Clock.h"
#include "session/ChatSession.h"
#include "support/ScriptedRandom.h"
#include "support/TempFolder.h"
#include "ui/Unit1.h"

class QWidget;

namespace besedka::testing {

class FixedClock : public Clock {
 public:
  std::string ShortDate() const override { return "22.12.2026"; }
  std::string LongTime() const override { return "11:18:52"; }
};

class RecordingCues : public CuePlayer {
 public:
  void Play(Cue cue) override { played.push_back(cue); }
  std::vector<Cue> played;
};

class WindowFixture {
 public:
  // Copies data/ into a fresh folder; `prepare` may change the folder before the window exists.
  WindowFixture();
  ~WindowFixture();

  // Creates the window (FormCreate runs). The timers run only while events are processed.
  TForm1& Create();
  // Creates it, stops the poller and the guard so that a test ticks them by hand, and runs the
  // loading step.
  TForm1& CreateSettled();
  // Shows it and waits until it is the active window, so that shortcuts and focus work; false
  // when it did not become active.
  bool ShowActive();

  TForm1& window() { return *window_; }
  // The chat the window shows, made with it.
  ChatSession& session() { return *session_; }
  TempFolder& folder() { return folder_; }
  ScriptedRandom& random() { return *random_; }
  RecordingCues& cues() { return *cues_; }
  // The speech services the next Create hands the window; empty: the program's own.
  SpeechMenu::Services& speech() { return speech_; }

  // Writes a Base file as code page 1251 plain text, one line per entry (UTF-8 given).
  void WriteBase(const std::string& name, const std::vector<std::string>& utf8_lines);
  // The entries of a Base file, in UTF-8.
  QStringList ReadBase(const std::string& name) const;
  // Fixed replies, so that a turn's outcome is known: every stock reply file has one row
  // (W1.Dat "Хороший вопрос.", W2.Dat "Понятно.").
  void WriteOneRowReplies();

 private:
  TempFolder folder_;
  ScriptedRandom* random_ = nullptr;
  RecordingCues* cues_ = nullptr;
  SpeechMenu::Services speech_;
  std::unique_ptr<ChatSession> session_;
  std::unique_ptr<TForm1> window_;
};

// The lines of the window's dialogue view and of its transcript, in UTF-8.
QStringList ViewLines(TForm1& form);
QStringList TranscriptLines(TForm1& form);

// A line look unlike the window's initial one: yellow, "DejaVu Serif" 12 bold.
LineLook SerifBoldLook();

// The lines a log record of this fixture's clock holds: its dated head with the learned count,
// the transcript's lines, the closing rule.
QStringList LogRecord(int learned, const QStringList& transcript);

// However the test program is started, the user's voice settings and speech service stay out of
// its reach: the settings go to a folder of the process's own, and speech finds no service and
// starts none. Called by every WindowFixture; a test that makes a speaker itself calls it first.
void KeepTheUsersSpeechAway();

// Types the text into the widget one key event per character (QTest::keyClicks cannot send
// letters outside Latin-1).
void TypeText(QWidget* widget, const QString& text);

// The texts of the error boxes that are open now, after the queued ones have opened.
QStringList ErrorBoxTexts();
void CloseErrorBoxes();

}  // namespace besedka::testing
