#include "ui/Application.h"

#include <QApplication>
#include <QScreen>
#include <filesystem>

#include "ui/Platform.h"
#include "ui/QtTranslations.h"
#include "ui/SoundCues.h"
#include "ui/Unit1.h"

namespace besedka {

int RunWindows(int argc, char** argv) {
  PreferX11Platform();
  QApplication application(argc, argv);
  InstallRussianQtTexts(application);

  // The main window first: its six sound cues open, then creating it loads the phrase store. A
  // cue that cannot be opened stops the start-up. Closing the window ends the program.
  const std::filesystem::path work_root = std::filesystem::current_path();
  TForm1::Services services;
  services.cues = OpenSoundCuesForStartUp(WorkFolder(work_root));
  if (!services.cues) return 1;
  TForm1 form1(work_root, std::move(services));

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
