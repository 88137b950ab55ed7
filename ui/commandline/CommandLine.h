// The program's command line: the options and subcommands that run without windows (--help,
// --version, --console, the phrase store tool). The windows start only when none of them applies.
#pragma once

#include <functional>
#include <string>

namespace besedka {

inline constexpr int kStartWindows = -1;

// Shows why a start of the windows failed before they could open (in a box, for a user who
// started the program from the desktop's menu and sees no terminal).
using StartFailureBox = std::function<void(const std::string& message)>;

// Runs the terminal's share of the command line and returns its exit status, or kStartWindows
// when the windows are to start. Without a display the terminal chat starts in their place when
// standard input is a terminal or a pipe, and the start fails otherwise. A working folder that
// cannot be used is said on standard error, and also through `box` when the windows were to
// start.
int RunTerminalCommand(int argc, char** argv, const StartFailureBox& box = {});

}  // namespace besedka
