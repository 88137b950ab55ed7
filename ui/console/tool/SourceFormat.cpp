/*
 * Settles which form of text a source file has, from the --format value or from the file's first
 * bytes. RefuseFormat and SourceFormatOf both go through ParseSourceFormat, which holds the
 * accepted spellings. When SourceFormatOf gives kDetect, DetectSourceFormat can be asked instead;
 * it tries the forms in a fixed order, borrowing the line parsers of the SubRip and WhatsApp
 * readers, and falls back to plain.
 */
#include "ui/console/tool/SourceFormat.h"

#include <string>

#include "ui/console/tool/SubRip.h"
#include "ui/console/tool/WhatsAppChat.h"

namespace besedka {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string RefuseFormat(std::string_view value) {
  return ParseSourceFormat(value) && *ParseSourceFormat(value) != SourceFormat::kDetect
             ? std::string()
             : Tr(kFormatOption.needs);
}

// The first `count` lines of the head that hold anything, without their breaks.
std::vector<std::string_view> FirstLines(std::string_view head, std::size_t count) {
  std::vector<std::string_view> lines;
  while (!head.empty() && lines.size() < count) {
    const std::size_t end = head.find('\n');
    std::string_view line = head.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") != std::string_view::npos) lines.push_back(line);
    // The head may stop in the middle of a line; that unfinished piece has been taken as a line by
    // now.
    if (end == std::string_view::npos) break;
    head.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

std::optional<SourceFormat> ParseSourceFormat(std::string_view value) {
  if (value == "plain") return SourceFormat::kPlain;
  if (value == "telegram") return SourceFormat::kTelegram;
  if (value == "whatsapp") return SourceFormat::kWhatsApp;
  if (value == "srt") return SourceFormat::kSubRip;
  return std::nullopt;
}

// constinit has this filled in before any code runs, so option tables in other files can copy it
// while they are being initialised.
constinit const Option kFormatOption{.name = "--format",
                                     .value = "plain|telegram|whatsapp|srt",
                                     .help = N_("read FILE in this form, whatever it looks like"),
                                     .needs = N_("--format needs plain, telegram, whatsapp or srt"),
                                     .refuse = RefuseFormat};

SourceFormat SourceFormatOf(const Parsed& parsed) {
  const auto value = parsed.Value(kFormatOption.name);
  return value ? ParseSourceFormat(*value).value_or(SourceFormat::kDetect) : SourceFormat::kDetect;
}

SourceFormat DetectSourceFormat(std::string_view head) {
  // A byte order mark would otherwise count as the first character and hide a "{" behind it.
  if (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMark.size());
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return SourceFormat::kPlain;
  if (head[first] == '{') {
    const std::size_t next = head.find_first_not_of(" \t\r\n", first + 1);
    // A brace alone is not enough: "{hello}" goes on to the tests below, while "{" followed by a
    // quote, or by nothing more in the head, is taken as JSON.
    if (next == std::string_view::npos || head[next] == '"') return SourceFormat::kTelegram;
  }
  // Both lines are needed, since a number alone may open any plain text.
  const std::vector<std::string_view> lines = FirstLines(head.substr(first), 2);
  if (lines.size() == 2 && IsCueNumber(lines[0]) && ParseCueTiming(lines[1])) {
    return SourceFormat::kSubRip;
  }
  if (!lines.empty() && ParseWhatsAppLine(lines[0])) return SourceFormat::kWhatsApp;
  return SourceFormat::kPlain;
}

std::string_view SourceFormatName(SourceFormat format) {
  switch (format) {
    case SourceFormat::kDetect:
    case SourceFormat::kPlain:
      return "plain";
    case SourceFormat::kTelegram:
      return "telegram";
    case SourceFormat::kWhatsApp:
      return "whatsapp";
    case SourceFormat::kSubRip:
      return "srt";
  }
  // Reached only by a value outside the enumerators.
  return "plain";
}

}  // namespace besedka
