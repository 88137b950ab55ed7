#include "ui/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>
#include <filesystem>
#include <iostream>
#include <string>

#include "session/ChatSession.h"
#include "ui/ErrorBox.h"
#include "ui/Platform.h"
#include "ui/QtTranslations.h"
#include "ui/SoundCues.h"
#include "ui/Unit1.h"
#include "ui/console/TerminationSignal.h"

namespace besedka {

int RunWindows(int argc, char** argv) {
  PreferX11Platform();
  QApplication application(argc, argv);
  InstallRussianQtTexts(application);

  // The main window first: its six sound cues open, then creating it loads the phrase store. A
  // cue that cannot be opened stops the start-up. Closing the window ends the program.
  ChatSession session{WorkFolder(std::filesystem::current_path())};
  // Held to the end: the tool must not rewrite what this chat is learning.
  if (!session.ShareFolder()) {
    const std::string message = session.RewrittenMessage();
    std::cerr << "besedka: " << message << std::endl;
    QMessageBox::critical(nullptr, QStringLiteral("Беседка"), QString::fromStdString(message));
    return 1;
  }
  TForm1::Services services;
  services.cues = OpenSoundCuesForStartUp(session.folder());
  if (!services.cues) return 1;
  TForm1 form1(session, std::move(services));

  form1.adjustSize();
  if (const QScreen* screen = form1.screen()) {
    QRect frame = form1.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form1.move(frame.topLeft());
  }
  form1.show();
  // SIGTERM closes the window as its close control does; the saves are then waited for.
  if (const int terminated = WatchTermination(); terminated >= 0) {
    auto* notifier = new QSocketNotifier(terminated, QSocketNotifier::Read, &form1);
    QObject::connect(notifier, &QSocketNotifier::activated, &form1, [&form1, notifier] {
      notifier->setEnabled(false);
      form1.close();
    });
  }
  const int status = application.exec();
  form1.FinishSaves();
  EndIfTerminated();
  return status;
}

void ShowStartFailure(int argc, char** argv, const std::string& message) {
  PreferX11Platform();
  QApplication application(argc, argv);
  InstallRussianQtTexts(application);
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), QString::fromStdString(message),
                  QMessageBox::Ok);
  box.setObjectName(kErrorBoxName);
  box.exec();
}

}  // namespace besedka
