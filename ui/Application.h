// Start-up of the windows: the Qt application, the main window, the Editor and About windows,
// and the event loop until the main window closes.
#pragma once

namespace besedka {

int RunWindows(int argc, char** argv);

}  // namespace besedka
