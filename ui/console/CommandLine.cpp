/*
 * Ignores its arguments and always answers kStartWindows, running nothing in the terminal.
 */
#include "ui/console/CommandLine.h"

namespace besedka {

int RunTerminalCommand(int, char**) { return kStartWindows; }

}  // namespace besedka
