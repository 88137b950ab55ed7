// The About window (Form3): the version button over the picture, the history button and, below
// them when the window is expanded, the history text read from "ReadMe.Txt". It behaves as a
// modal window without being one: opening it stops the main window's poller and disables the
// main window, and every way of closing it undoes both, through AboutOwner.
//
// Heights. The window's outer height (caption bar and frame included) is what its commands set
// and read: 179 collapsed, 327 expanded. A window manager's frame differs from one desktop to the
// next, and there is none without one, so the outer height is taken to be the client height plus
// the fixed caption allowance kCaptionHeight: 179 is a client area of 152 (the panel with the
// picture), 327 one of 300 (the history text below it), whatever frame the system draws.
#pragma once

#include <QWidget>

#include "phrasebase/WorkFolder.h"
#include "ui/AuxiliaryWindowOwner.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace besedka {

// What the About window asks of the main window: what the Editor asks too, so that one member of
// the main window serves both.
using AboutOwner = AuxiliaryWindowOwner;

inline constexpr const char* kAboutCaption = "О программе";
// 26 blanks push the text to the right of the picture.
inline constexpr const char* kVersionCaption = "                          ВЕРСИЯ: 1.9525";
inline constexpr const char* kHistoryButtonCaption = "История";
inline constexpr const char* kHistoryFileName = "ReadMe.Txt";

class TForm3 : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 377;
  static constexpr int kCaptionHeight = 27;
  static constexpr int kCollapsedHeight = 179;
  static constexpr int kExpandedHeight = 327;

  // The history text is "ReadMe.Txt" of the working folder, read on every press of the history
  // button. The window is created hidden, collapsed and centred on the screen, with an empty
  // history text.
  TForm3(AboutOwner& owner, WorkFolder folder, QWidget* parent = nullptr);
  ~TForm3() override;

  // The outer height (see the header's note); setting it keeps the width.
  int OuterHeight() const;
  void SetOuterHeight(int height);

  // The main menu's command, in order: stop the poller, collapse, disable the main window, show
  // this window enabled.
  void Open();

  QFrame* TabControl1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;  // the version caption; a click closes the window
  QLabel* QRImage1 = nullptr;
  QPushButton* Button1 = nullptr;  // "История"
  QFrame* TabControl2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;

 public slots:
  // Reloads the history text, then grows the window by one pixel: 180 becomes the expanded
  // height, 328 the collapsed one. A file that cannot be read is reported and changes nothing.
  void Button1Click();
  // Restart the poller, enable the main window, hide this one.
  void SpeedButton1Click();

 protected:
  // The close control does what the version button does.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();

  AboutOwner& owner_;
  WorkFolder folder_;
};

}  // namespace besedka
