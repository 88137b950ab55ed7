#include "ui/Application.h"

#include <QApplication>
#include <QScreen>
#include <filesystem>

#include "ui/Platform.h"
#include "ui/Unit1.h"

namespace besedka {

int RunWindows(int argc, char** argv) {
  PreferX11Platform();
  QApplication application(argc, argv);

  // The main window first: creating it loads the phrase store. Closing it ends the program.
  TForm1 form1(std::filesystem::current_path());

  form1.adjustSize();
  if (const QScreen* screen = form1.screen()) {
    QRect frame = form1.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    form1.move(frame.topLeft());
  }
  form1.show();
  return application.exec();
}

}  // namespace besedka
