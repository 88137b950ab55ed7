// The options of a terminal command declared once, as a table that both reads the command line
// and writes the command's --help, so that the two cannot drift apart. Every text in a table is
// an English message marked with N_ and shown through Tr.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/console/Translation.h"

namespace besedka {

// One option: "--json", or "--last N" with a value in the next argument.
struct Option {
  std::string_view name;
  const char* value = nullptr;  // the value's name in the help ("N"); nullptr for a flag
  const char* help = nullptr;   // its line in the help; nullptr: the help does not show it
  const char* needs = nullptr;  // the error for a missing value (and a bad one, without `refuse`)
  // The error for a bad value (in the user's language), empty when it is taken; nullptr when the
  // value is only checked for being there, or refused with `needs`.
  std::string (*refuse)(std::string_view value) = nullptr;
  bool ends = false;  // the command line stops here and the option is all that is done (--version)
};

// "--help" and "-h", which every table knows; a table lists it where its help should show it.
extern const Option kHelpOption;

// A line of the help after the options: a word the command takes ("base COMMAND") and what it is.
struct HelpEntry {
  std::string spelling;  // already in the user's language
  std::string help;
};

// A command's table.
struct Command {
  std::string_view prefix = {};  // what its errors start with: "besedka base stats"
  const char* usage = nullptr;   // the help's first line, also shown under a usage error
  const char* about = nullptr;   // the help's text between the usage line and the options
  std::span<const Option> options = {};
  std::size_t words = 0;  // how many words it takes, no more and no fewer
  const char* missing_word = N_("FILE is missing");         // the error when a word is missing
  const char* extra_word = N_("unexpected argument '%s'");  // for a word too many ('%s': it)
  std::span<const std::string_view> stops = {};  // words that end the parse and take the rest
  const char* more = nullptr;                    // the help's text after the options
};

// What a command line said, when it was not refused.
struct Parsed {
  bool help = false;                   // --help was given: nothing else is done
  std::string_view ended;              // the option with `ends` that was given, if one was
  std::string_view stop;               // the word of `stops` met, if one was
  std::vector<std::string_view> rest;  // the arguments after `stop`
  std::vector<std::pair<std::string_view, std::string_view>> given;  // options (value or "")
  std::vector<std::string_view> words;

  bool Has(std::string_view option) const;
  std::optional<std::string_view> Value(std::string_view option) const;
};

// Reads `args` by `command`'s table. An argument "--" makes every later one a word and "-" is a
// word; any other argument starting with "-" must be one of the options. On a usage error says
// why on `err` with the usage line and returns empty.
std::optional<Parsed> ParseCommandLine(const Command& command,
                                       std::span<const std::string_view> args, std::ostream& err);

// The command's --help: the usage line, the text about it, one line per option and per entry in
// two aligned columns, and the text after them.
std::string HelpText(const Command& command, const std::vector<HelpEntry>& entries = {});

// The command's usage line in the user's language.
std::string UsageLine(const Command& command);

// Says `message` as a usage error of `command` on `err`, followed by its usage line.
void SayUsageError(const Command& command, std::string_view message, std::ostream& err);

}  // namespace besedka
