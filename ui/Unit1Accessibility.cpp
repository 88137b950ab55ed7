// The main window as a screen reader meets it: a Russian name for every control and menu item,
// its tooltip as its description, and each new reply and idle remark read out while the keyboard
// stays in the input line.
#include <QFrame>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

#include "ui/MenuItemAccessible.h"
#include "ui/QtText.h"
#include "ui/ReplyAnnouncer.h"
#include "ui/Unit1.h"

namespace besedka {

void TForm1::BuildAccessibility() {
  const std::pair<QWidget*, const char*> names[] = {
      {TabControl1, "Панель разговора"},
      {RichEdit1, "Разговор"},
      {RichEdit1->verticalScrollBar(), "Прокрутка разговора по вертикали"},
      {RichEdit1->horizontalScrollBar(), "Прокрутка разговора по горизонтали"},
      {TabControl2, "Панель ввода"},
      {Edit1, "Введите фразу собеседнику"},
      {SpeedButton2, "Отменить последнюю строку разговора"},
      {SpeedButton3, "Перевести набранное в русскую раскладку"},
      {SpeedButton1, "Сказать"},
      {StatusBar1, "Строка состояния"},
      {MainMenu1, "Главное меню"},
  };
  for (const auto& [control, name] : names) {
    control->setAccessibleName(QString::fromUtf8(name));
    // A control's tooltip says more of what it is for; tooltips are not read out on their own.
    if (!control->toolTip().isEmpty()) control->setAccessibleDescription(control->toolTip());
  }
  // The menu items whose captions are English words, named in Russian with the caption after.
  InstallMenuItemAccessibility();
  const std::pair<QAction*, const char*> items[] = {
      {User1, "Реплики пользователя (User)"},
      {Cpu1, "Реплики программы (Cpu)"},
      {Mystring2, "Строка ввода (My string)"},
      {User2, "Реплики пользователя (User)"},
      {Cpu2, "Реплики программы (Cpu)"},
      {Mystring1, "Строка ввода (My string)"},
      {CpuUser1, "Разговор с пользователем (Cpu\\User)"},
      {Cpu31, "Разговор с другой копией программы (Cpu\\Cpu)"},
  };
  for (const auto& [item, name] : items) SetMenuItemAccessibleName(item, QString::fromUtf8(name));
  NameFullScreenItem();
  announcer_ = new ReplyAnnouncer(centralWidget());
}

void TForm1::NameFullScreenItem() {
  SetMenuItemAccessibleName(N40, N40->isChecked() ? QStringLiteral("Обычный размер окна (Normal)")
                                                  : QStringLiteral("Во весь экран (Full Screen)"));
}

void TForm1::AnnounceTurn(TurnOutcome outcome) {
  // A refused or empty phrase gets no reply: the state still holds the one before.
  if (outcome == TurnOutcome::kNoPhrase || outcome == TurnOutcome::kRefused) return;
  AnnounceReply(session_.state().Reply);
}

void TForm1::AnnounceReply(const std::string& reply) { announcer_->Announce(FromCp1251(reply)); }

}  // namespace besedka
