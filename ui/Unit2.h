// The Editor window (Form2): the two settings of the self-talk exchange, the path replies are
// written to and the exchange interval. A value is in force from the moment it is typed; the
// buttons and the close control only close the window. While it is open the main window is
// disabled and its state poller stopped; the window asks its owner for both.
#pragma once

#include <QWidget>
#include <string>

#include "text/Random.h"
#include "ui/AuxiliaryWindowOwner.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace besedka {

class IntervalSpinBox;

// What the Editor needs of the main window: what every window opened over it needs, and the
// restore mark, which a change in the Editor clears.
class EditorOwner : public AuxiliaryWindowOwner {
 public:
  // Clears the check mark of "Вернуть первоначальные настройки".
  virtual void ClearRestoreMark() = 0;

 protected:
  ~EditorOwner() = default;
};

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  // Created hidden. The focus timer draws from `random`; both must outlive the window.
  TForm2(EditorOwner& owner, Random& random, QWidget* parent = nullptr);
  ~TForm2() override;

  // The main window's "Ре&дактор" command: stops the poller, disables the main window, shows
  // this window, enables it and starts the focus timer.
  void Open();

  // The path field's text in code page 1251.
  std::string Path() const;
  // The interval field's value as typed (IntervalFromText), not brought into range.
  int Interval() const;
  // The restore command's values, "D:\Txt.Dat" and 1000; unlike a user's edit, this keeps the
  // restore mark.
  void RestoreDefaults();

  QFrame* Bevel1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  IntervalSpinBox* SpinEdit1 = nullptr;
  QPushButton* Button1 = nullptr;  // "Хорошо"
  QPushButton* Button2 = nullptr;  // "Отмена"
  QTimer* Timer1 = nullptr;        // the focus timer

 public slots:
  void Button1Click();
  void Button2Click();
  void Timer1Timer();
  void Edit1Change();
  void SpinEdit1Change();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  EditorOwner& owner_;
  Random& random_;
  bool restoring_ = false;
};

}  // namespace besedka
