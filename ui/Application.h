// Start-up of the windows: the Qt application, the main window, the Editor and About windows,
// and the event loop until the main window closes.
#pragma once

#include <string>

namespace besedka {

int RunWindows(int argc, char** argv);

// Shows a failure that stopped the windows' start in an error box and returns once it is
// closed; the line on stderr is the caller's.
void ShowStartFailure(int argc, char** argv, const std::string& message);

}  // namespace besedka
