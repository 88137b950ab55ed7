/*
 * Turns a command's option table into both its parser and its help text. ParseCommandLine walks
 * the arguments once, sorting them into options, words and the rest after a stop word, and checks
 * the number of words at the end; errors go out through SayUsageError. HelpText walks the same
 * table to lay out two columns, measuring with Columns and breaking long help with Wrapped.
 */
#include "ui/console/OptionTable.h"

#include <algorithm>

#include "ui/console/Translation.h"

namespace besedka {
namespace {

// A spelling longer than this has its help on the next line, so that one long synopsis does not
// push every other line's help off a terminal's 80 columns.
constexpr std::size_t kWidestSpelling = 38;

// The name must match exactly, so "--last=5" or a shortened name is not found.
const Option* Find(const Command& command, std::string_view name) {
  for (const Option& option : command.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The characters of a UTF-8 text, which is what a terminal's columns count.
std::size_t Columns(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so the two bytes D1 8F
    // count as one column.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// A help line as wide as the help's text around it (90 columns) after the spellings' column: broken
// at spaces, each later piece indented to the column.
std::string Wrapped(std::string_view help, std::size_t column) {
  constexpr std::size_t kLineWidth = 90;
  // At least 20 columns are kept for the text: column 24 leaves 66, while column 75 would leave 15
  // and gets 20.
  const std::size_t room = kLineWidth > column + 20 ? kLineWidth - column : 20;
  std::string text;
  std::size_t used = 0;
  while (!help.empty()) {
    const std::size_t space = help.find(' ');
    const std::string_view word = help.substr(0, space);
    // A break needs something already on the line, so a word wider than the room does not leave a
    // blank line before it.
    if (used > 0 && used + 1 + Columns(word) > room) {
      text += "\n" + std::string(column, ' ');
      used = 0;
    } else if (used > 0) {
      text += ' ';
      ++used;
    }
    text += word;
    used += Columns(word);
    help = space == std::string_view::npos ? std::string_view() : help.substr(space + 1);
  }
  return text;
}

bool IsHelp(std::string_view arg) { return arg == kHelpOption.name || arg == "-h"; }

}  // namespace

// Constant initialization fills this before any dynamic initializer runs, so a table elsewhere can
// copy it at startup.
constinit const Option kHelpOption{.name = "--help", .help = N_("show this help and exit")};

// A flag is stored with an empty value, so the test is for presence, not for text.
bool Parsed::Has(std::string_view option) const { return Value(option).has_value(); }

std::optional<std::string_view> Parsed::Value(std::string_view option) const {
  // The last one given counts, as a later word on a command line overrides an earlier one.
  for (auto it = given.rbegin(); it != given.rend(); ++it) {
    if (it->first == option) return it->second;
  }
  return std::nullopt;
}

std::string UsageLine(const Command& command) { return Tr(command.usage); }

void SayUsageError(const Command& command, std::string_view message, std::ostream& err) {
  // The usage text must bring its own line break, since none is added after it.
  err << command.prefix << ": " << message << "\n" << UsageLine(command);
}

std::optional<Parsed> ParseCommandLine(const Command& command,
                                       std::span<const std::string_view> args, std::ostream& err) {
  Parsed parsed;
  auto fail = [&](const std::string& message) -> std::optional<Parsed> {
    SayUsageError(command, message, err);
    return std::nullopt;
  };
  bool only_words = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Only the first "--" is a marker: after it, "--json" and even another "--" are words.
    if (!only_words && arg == "--") {
      only_words = true;
      continue;
    }
    if (only_words || !arg.starts_with("-") || arg == "-") {
      if (!only_words &&
          std::find(command.stops.begin(), command.stops.end(), arg) != command.stops.end()) {
        parsed.stop = arg;
        // What follows the stop word is handed over unread, so its options are not looked up in
        // this table.
        parsed.rest.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
        break;
      }
      parsed.words.push_back(arg);
      continue;
    }
    // Help returns at once, before the word count is checked, but an error earlier on the line is
    // still reported first.
    if (IsHelp(arg)) {
      parsed.help = true;
      return parsed;
    }
    const Option* option = Find(command, arg);
    if (option == nullptr) return fail(Fill(Tr("unknown option '%s'"), {arg}));
    if (option->ends) {
      parsed.ended = option->name;
      return parsed;
    }
    std::string_view value;
    if (option->value != nullptr) {
      if (i + 1 == args.size()) {
        return fail(option->needs != nullptr ? std::string(Tr(option->needs))
                                             : Fill(Tr("option '%s' needs a value"), {arg}));
      }
      // The next argument is taken as the value even when it starts with "-"; only `refuse` can
      // reject it.
      value = args[++i];
      if (option->refuse != nullptr) {
        if (const std::string why = option->refuse(value); !why.empty()) return fail(why);
      }
    }
    // These are views into the table and the arguments, which must outlive the result.
    parsed.given.emplace_back(option->name, value);
  }
  if (parsed.words.size() > command.words) {
    // Names the first surplus word: for a command of one word given a, b and c, that is b.
    return fail(Fill(Tr(command.extra_word), {parsed.words[command.words]}));
  }
  // A stop word excuses missing words, though not extra ones.
  if (parsed.stop.empty() && parsed.words.size() < command.words) {
    return fail(Tr(command.missing_word));
  }
  return parsed;
}

std::string HelpText(const Command& command, const std::vector<HelpEntry>& entries) {
  std::vector<HelpEntry> lines;
  for (const Option& option : command.options) {
    if (option.help == nullptr) continue;  // an option the help does not show
    std::string spelling(option.name);
    if (option.value != nullptr) spelling += std::string(" ") + Tr(option.value);
    lines.push_back({std::move(spelling), Tr(option.help)});
  }
  lines.insert(lines.end(), entries.begin(), entries.end());
  std::size_t width = 0;
  for (const HelpEntry& line : lines) {
    const std::size_t columns = Columns(line.spelling);
    // Spellings of 6, 20 and 45 columns give a width of 20, as the longest is over the limit and
    // does not count.
    if (columns <= kWidestSpelling) width = std::max(width, columns);
  }
  std::string text = UsageLine(command);
  if (command.about != nullptr) text += Tr(command.about);
  if (!lines.empty()) text += "\n";
  for (const HelpEntry& line : lines) {
    const std::size_t columns = Columns(line.spelling);
    text += "  " + line.spelling;
    // Only a spelling over the limit can exceed the width. Its help moves to the next line, padded
    // so that it starts in the same column as the others, 24 for a width of 20.
    if (columns > width) {
      text += "\n" + std::string(2 + width, ' ');
    } else {
      text += std::string(width - columns, ' ');
    }
    text += "  " + Wrapped(line.help, 2 + width + 2) + "\n";
  }
  if (command.more != nullptr) text += std::string("\n") + Tr(command.more);
  return text;
}

}  // namespace besedka
