#include "history/Clock.h"

#include <clocale>
#include <cstring>
#include <ctime>
#include <string_view>

#include "text/Cp1251.h"

namespace besedka {
namespace {

// The user's LC_TIME form of `locale_format` for the clock's time, or `fixed_format` when the user
// has no locale of their own (C or POSIX), whose forms would be the American ones.
std::string FormatTime(const WallClock& clock, const char* locale_format,
                       const char* fixed_format) {
  const char* name = std::setlocale(LC_TIME, "");
  if (name == nullptr) name = std::setlocale(LC_TIME, nullptr);
  const std::string_view locale = name != nullptr ? name : "C";
  const bool plain = locale == "C" || locale == "POSIX" || locale.starts_with("C.");

  const auto now = static_cast<std::time_t>(clock.NowNanos() / 1'000'000'000);
  std::tm local{};
  localtime_r(&now, &local);
  char text[128];
  const size_t length =
      std::strftime(text, sizeof text, plain ? fixed_format : locale_format, &local);
  // The locale's forms come in its own encoding, UTF-8 on this system.
  return Utf8ToCp1251(std::string_view(text, length));
}

}  // namespace

std::string SystemClock::ShortDate() const { return FormatTime(*now_, "%x", "%d.%m.%Y"); }

std::string SystemClock::LongTime() const { return FormatTime(*now_, "%X", "%H:%M:%S"); }

}  // namespace besedka
