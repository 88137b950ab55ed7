#include "ui/console/Translation.h"

#include <libintl.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace besedka {
namespace {

constexpr const char* kDomain = "besedka";

// The first of the variables that name the messages' locale, as setlocale reads them.
std::string WantedLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

bool IsPlain(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

std::filesystem::path MessagesFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const auto installed = program.parent_path() / BESEDKA_LOCALE_FROM_PROGRAM;
    if (std::filesystem::is_directory(installed, error)) return installed;
  }
  return BESEDKA_BUILD_LOCALE_DIR;
}

}  // namespace

void UseMessageLanguage() {
  const char* chosen = std::setlocale(LC_MESSAGES, "");
  const std::string wanted = WantedLocale();
  // A locale that is asked for but not generated on this system (ru_RU.UTF-8 without the
  // locales package) still names its language: gettext takes it from LANGUAGE, which it only
  // reads when the messages' locale is not plain C.
  if ((chosen == nullptr || IsPlain(chosen)) && !IsPlain(wanted)) {
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    const char* language = std::getenv("LANGUAGE");
    if (language == nullptr || *language == '\0') {
      setenv("LANGUAGE", wanted.substr(0, wanted.find_first_of(".@")).c_str(), 1);
    }
  }
  bindtextdomain(kDomain, MessagesFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // The reasons the C library gives for a file's failure follow our texts: in our language (so
  // English where we have no translation: no German reason after an English sentence), in UTF-8,
  // never transliterated to the C locale's ASCII.
  // A catalog's header is what its empty message gives (empty without a catalog); plain C
  // because gettext reads LANGUAGE under any other locale.
  static const char kCatalogHeader[] = "";
  if (*dgettext(kDomain, kCatalogHeader) == '\0') std::setlocale(LC_MESSAGES, "C");
  bind_textdomain_codeset("libc", "UTF-8");
}

const char* Tr(const char* english) { return dgettext(kDomain, english); }

std::string TrCount(std::size_t count, const char* noun, const char* nouns) {
  return std::to_string(count) + " " +
         dngettext(kDomain, noun, nouns, static_cast<unsigned long>(count));
}

std::string FormatDecimal(double value, int places, std::string_view separator) {
  // Room for the largest double written out whole, with its decimals.
  char digits[512];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, places);
  if (error != std::errc()) return "?";
  std::string out(digits, end);
  if (const std::size_t point = out.find('.'); point != std::string::npos) {
    out.replace(point, 1, separator);
  }
  return out;
}

std::string TrDecimal(double value, int places) {
  // TRANSLATORS: the decimal separator of numbers such as "0.06".
  return FormatDecimal(value, places, Tr("."));
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    // "%s" takes the next value, "%2$s" the second: a translation may order them its own way.
    std::size_t at = i + 1;
    bool numbered = false;
    std::size_t index = next;
    if (at < pattern.size() && pattern[at] >= '1' && pattern[at] <= '9') {
      std::size_t n = 0;
      while (at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9') {
        n = n * 10 + static_cast<std::size_t>(pattern[at++] - '0');
      }
      if (at >= pattern.size() || pattern[at] != '$') {
        out += pattern[i];
        continue;
      }
      ++at;
      index = n - 1;
      numbered = true;
    }
    if (at < pattern.size() && pattern[at] == 's' && index < values.size()) {
      if (!numbered) ++next;
      out += values.begin()[index];
      i = at;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace besedka
