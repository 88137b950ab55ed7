/*
 * Two separate probes, one of the environment and one of standard input, feed ChooseStart, a plain
 * decision in which a display outranks whatever standard input is. The environment comes in as a
 * function, so the display test reads no process state itself.
 */
#include "ui/console/StartChoice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "ui/console/Translation.h"

namespace besedka {
namespace {

bool Set(const DisplayEnvironment& environment, const char* name) {
  const auto value = environment(name);
  return value && !value->empty();
}

// A platform list as Qt takes it ("xcb;wayland"): Qt tries each in turn, so one that needs no
// display server is enough.
bool NeedsNoDisplayServer(std::string_view platforms) {
  while (!platforms.empty()) {
    const auto end = platforms.find(';');
    const std::string_view name = platforms.substr(0, end);
    // "wayland;offscreen" passes over wayland and returns true at offscreen, while
    // "xcb;wayland-egl" runs out of names and returns false. The prefix test takes in variants
    // such as wayland-egl, and an empty name between two semicolons counts for nothing.
    if (!name.empty() && name != "xcb" && !name.starts_with("wayland")) return true;
    if (end == std::string_view::npos) break;
    platforms.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

const char* const kNoDisplayChatNote = N_("no display found; starting the terminal chat");
const char* const kNoDisplayNoInput =
    N_("no display to open the windows on, and standard input is neither a terminal nor a pipe "
       "to chat through");

bool HasDisplay(const DisplayEnvironment& environment) {
  if (Set(environment, "DISPLAY") || Set(environment, "WAYLAND_DISPLAY")) return true;
  const auto platform = environment("QT_QPA_PLATFORM");
  return platform && NeedsNoDisplayServer(*platform);
}

InputKind StandardInputKind() {
  if (::isatty(STDIN_FILENO)) return InputKind::kTerminal;
  struct stat info {};
  // A closed descriptor makes fstat fail and so counts as kOther, like /dev/null.
  if (::fstat(STDIN_FILENO, &info) != 0) return InputKind::kOther;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return InputKind::kPipe;
  return InputKind::kOther;
}

StartChoice ChooseStart(bool has_display, InputKind input) {
  if (has_display) return StartChoice::kWindows;
  return input == InputKind::kOther ? StartChoice::kNothingToTalkTo : StartChoice::kTerminalChat;
}

}  // namespace besedka
