// The main window's controls, items, timers and windows as a test finds them: by the name each
// carries (its objectName). One that is missing, or found twice, ends the test run with its name.
#pragma once

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "ui/DialogueView.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace besedka::testing {

// Whether `object` belongs to `window` itself, not to a window inside it (the Editor and the
// About window reuse the design's names: their own Edit1, Timer1, SpeedButton1).
bool BelongsTo(const QObject* object, const QWidget& window);

template <class T>
T* Find(const QWidget& window, const char* name) {
  T* found = nullptr;
  for (T* candidate : window.findChildren<T*>(QString::fromLatin1(name))) {
    if (!BelongsTo(candidate, window)) continue;
    if (found != nullptr && found != candidate) qFatal("%s is found twice", name);
    found = candidate;
  }
  if (found == nullptr) qFatal("%s is missing", name);
  return found;
}

inline TForm2* Form2(const TForm1& form) { return Find<TForm2>(form, "Form2"); }
inline TForm3* Form3(const TForm1& form) { return Find<TForm3>(form, "Form3"); }

inline QFrame* TabControl1(const TForm1& form) { return Find<QFrame>(form, "TabControl1"); }
inline DialogueView* RichEdit1(const TForm1& form) { return Find<DialogueView>(form, "RichEdit1"); }
inline QFrame* TabControl2(const TForm1& form) { return Find<QFrame>(form, "TabControl2"); }
inline QLineEdit* Edit1(const TForm1& form) { return Find<QLineEdit>(form, "Edit1"); }
inline QToolButton* SpeedButton1(const TForm1& form) {
  return Find<QToolButton>(form, "SpeedButton1");
}
inline QToolButton* SpeedButton2(const TForm1& form) {
  return Find<QToolButton>(form, "SpeedButton2");
}
inline QToolButton* SpeedButton3(const TForm1& form) {
  return Find<QToolButton>(form, "SpeedButton3");
}
inline QStatusBar* StatusBar1(const TForm1& form) { return Find<QStatusBar>(form, "StatusBar1"); }

inline QMenuBar* MainMenu1(const TForm1& form) { return Find<QMenuBar>(form, "MainMenu1"); }
// A submenu; the action that opens it carries the same name.
inline QMenu* Menu(const TForm1& form, const char* name) { return Find<QMenu>(form, name); }
inline QMenu* N1(const TForm1& form) { return Menu(form, "N1"); }
inline QMenu* N5(const TForm1& form) { return Menu(form, "N5"); }
inline QMenu* N7(const TForm1& form) { return Menu(form, "N7"); }
inline QMenu* N10(const TForm1& form) { return Menu(form, "N10"); }
inline QMenu* N11(const TForm1& form) { return Menu(form, "N11"); }
inline QMenu* N37(const TForm1& form) { return Menu(form, "N37"); }
// A menu item or separator (never a submenu's action).
QAction* Item(const TForm1& form, const char* name);
inline QAction* N2(const TForm1& form) { return Item(form, "N2"); }
inline QAction* N3(const TForm1& form) { return Item(form, "N3"); }
inline QAction* N12(const TForm1& form) { return Item(form, "N12"); }
inline QAction* N13(const TForm1& form) { return Item(form, "N13"); }
inline QAction* N15(const TForm1& form) { return Item(form, "N15"); }
inline QAction* N36(const TForm1& form) { return Item(form, "N36"); }
inline QAction* N38(const TForm1& form) { return Item(form, "N38"); }
inline QAction* N40(const TForm1& form) { return Item(form, "N40"); }
inline QAction* CpuUser1(const TForm1& form) { return Item(form, "CpuUser1"); }
inline QAction* Cpu31(const TForm1& form) { return Item(form, "Cpu31"); }

inline QTimer* Timer(const TForm1& form, const char* name) { return Find<QTimer>(form, name); }
inline QTimer* Timer1(const TForm1& form) { return Timer(form, "Timer1"); }
inline QTimer* Timer2(const TForm1& form) { return Timer(form, "Timer2"); }
inline QTimer* Timer3(const TForm1& form) { return Timer(form, "Timer3"); }
inline QTimer* Timer4(const TForm1& form) { return Timer(form, "Timer4"); }
inline QTimer* Timer5(const TForm1& form) { return Timer(form, "Timer5"); }
inline QTimer* Timer6(const TForm1& form) { return Timer(form, "Timer6"); }
inline QTimer* Timer7(const TForm1& form) { return Timer(form, "Timer7"); }

}  // namespace besedka::testing
