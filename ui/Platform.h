// The choice of the Qt platform plugin before the application starts. Under Wayland a window
// cannot place itself, and the main window must stand where it is put: when an X server is
// reachable too (XWayland) and the user chose nothing, the X11 plugin is preferred, with Wayland
// as the fallback should the X11 plugin be missing.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace besedka {

using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The value QT_QPA_PLATFORM should be given, or nothing to leave it alone.
std::optional<std::string> PreferredPlatform(const EnvironmentReader& environment);

// Sets QT_QPA_PLATFORM from the process environment as PreferredPlatform says.
void PreferX11Platform();

}  // namespace besedka
