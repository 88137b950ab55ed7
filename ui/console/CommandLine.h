// The program's command line: the options and subcommands that run without windows (--help,
// --version, --console, the phrase store tool). The windows start only when none of them applies.
#pragma once

namespace besedka {

inline constexpr int kStartWindows = -1;

// Runs the terminal's share of the command line and returns its exit status, or kStartWindows
// when the windows are to start.
int RunTerminalCommand(int argc, char** argv);

}  // namespace besedka
