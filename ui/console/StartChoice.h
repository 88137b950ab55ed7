// Which front end a start opens when the command line names none: the windows need a display,
// and without one the terminal chat starts instead, as long as there is someone to talk to on
// standard input. Deciding this before Qt is touched keeps a start over ssh or from a pipe from
// ending in Qt's abort.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace besedka {

// Reads one environment variable; nothing when it is not set.
using DisplayEnvironment = std::function<std::optional<std::string>(const char* name)>;

// Whether the windows have somewhere to appear: DISPLAY or WAYLAND_DISPLAY set, or a Qt
// platform chosen in QT_QPA_PLATFORM that needs neither (offscreen, vnc, eglfs...). Empty
// values count as unset; a chosen xcb or wayland still needs its display.
bool HasDisplay(const DisplayEnvironment& environment);

// What standard input is, as far as the choice goes.
enum class InputKind { kTerminal, kPipe, kOther };

// Standard input of this process: a terminal, a pipe or socket (someone writes to it), or
// something else (/dev/null, a regular file, closed).
InputKind StandardInputKind();

enum class StartChoice { kWindows, kTerminalChat, kNothingToTalkTo };

StartChoice ChooseStart(bool has_display, InputKind input);

// The lines said on standard error for the two starts without a display, in English as marked
// for translation.
extern const char* const kNoDisplayChatNote;
extern const char* const kNoDisplayNoInput;

}  // namespace besedka
