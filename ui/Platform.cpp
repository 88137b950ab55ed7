/*
 * Derives a platform choice from environment variables and writes it back; this must happen before
 * the application object is constructed, when Qt reads it.
 */
#include "ui/Platform.h"

#include <cstdlib>

namespace besedka {

std::optional<std::string> PreferredPlatform(const EnvironmentReader& environment) {
  const auto set = [&](const char* name) {
    const auto value = environment(name);
    return value.has_value() && !value->empty();
  };
  // Even an empty value counts as set here, while an empty display variable counts as absent.
  if (environment("QT_QPA_PLATFORM").has_value()) return std::nullopt;
  if (!set("WAYLAND_DISPLAY") || !set("DISPLAY")) return std::nullopt;
  return "xcb;wayland";
}

void PreferX11Platform() {
  const auto platform = PreferredPlatform([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  });
  if (platform) setenv("QT_QPA_PLATFORM", platform->c_str(), 0);
}

}  // namespace besedka
