// The option tables: what a command line is read as, what it is refused for (with the exact
// words), and the --help a table writes.
#include "ui/console/OptionTable.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace besedka {
namespace {

using Words = std::vector<std::string_view>;
using Given = std::vector<std::pair<std::string_view, std::string_view>>;

// The refusal hook's contract: an empty string accepts the value, and other text becomes the error
// message, printed between the command's prefix and its usage.
std::string RefuseBad(std::string_view value) { return value == "bad" ? "bad value" : ""; }

// An option with no .value is a flag and does not consume the next argument. --value has both its
// own missing-value text and a refusal hook, while --bare has neither, so it falls back on the
// general "option '--bare' needs a value".
const Option kOptions[] = {
    {.name = "--flag", .help = "a flag"},
    {.name = "--value",
     .value = "N",
     .help = "a value",
     .needs = "--value needs N",
     .refuse = RefuseBad},
    {.name = "--plain", .value = "X", .help = "any value", .needs = "--plain needs X"},
    {.name = "--bare", .value = "V", .help = "a value without its own error"},
    {.name = "--stop", .help = "stop here", .ends = true},
    kHelpOption,
};
constexpr std::string_view kStops[] = {"sub"};
// One word is both the least and the most this command takes. The '%s' is filled with the first
// word too many: "a b c" is refused for 'b', not for 'c'.
const Command kCommand{.prefix = "cmd",
                       .usage = "Usage: cmd [--flag] WORD\n",
                       .options = kOptions,
                       .words = 1,
                       .missing_word = "WORD is missing",
                       .extra_word = "extra '%s'",
                       .stops = kStops};

// The rows are filled by position, so the order of the fields matters. Those after error default
// to empty, which lets a refused line give its error and stop there.
struct ParseCase {
  const char* name;
  Words args;
  std::string error;  // the whole of standard error; empty when the line is taken
  Words words = {};
  Given given = {};
  bool help = false;
  std::string_view ended = {};
  std::string_view stop = {};
  Words rest = {};
};

class OptionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OptionParse, ReadsTheLineByTheTable) {
  const ParseCase& c = GetParam();
  std::ostringstream err;
  const auto parsed = ParseCommandLine(kCommand, c.args, err);
  // A refused line yields no result at all, so there is nothing further to compare. The text must
  // match whole: prefix, message, then the usage.
  if (!c.error.empty()) {
    EXPECT_FALSE(parsed.has_value());
    EXPECT_EQ("cmd: " + c.error + "\nUsage: cmd [--flag] WORD\n", err.str());
    return;
  }
  // The assertion must end the test here, because the lines below dereference the result.
  ASSERT_TRUE(parsed.has_value()) << err.str();
  EXPECT_EQ("", err.str());
  EXPECT_EQ(c.words, parsed->words);
  EXPECT_EQ(c.given, parsed->given);
  EXPECT_EQ(c.help, parsed->help);
  EXPECT_EQ(c.ended, parsed->ended);
  EXPECT_EQ(c.stop, parsed->stop);
  EXPECT_EQ(c.rest, parsed->rest);
}

// Arguments are read from left to right, and the first thing that ends the reading wins: --help
// hides a later --bogus, but a --bogus before it is an error. Help, an ending option and a stop
// word also lift the demand for WORD. Help and --stop are reported in their own fields and not
// among the given options. What follows a stop word is handed on unread in rest, so "--bogus"
// there is no error.
INSTANTIATE_TEST_SUITE_P(
    Lines, OptionParse,
    ::testing::Values(
        ParseCase{"AWord", {"w"}, "", {"w"}},
        ParseCase{"AFlagAndAWord", {"--flag", "w"}, "", {"w"}, {{"--flag", ""}}},
        ParseCase{"AValueInTheNextArgument", {"w", "--value", "3"}, "", {"w"}, {{"--value", "3"}}},
        ParseCase{
            "AValueMayStartWithADash", {"--plain", "-x", "w"}, "", {"w"}, {{"--plain", "-x"}}},
        ParseCase{"AMissingValue", {"w", "--value"}, "--value needs N"},
        ParseCase{
            "AMissingValueWithoutItsOwnWords", {"w", "--bare"}, "option '--bare' needs a value"},
        ParseCase{"ARefusedValue", {"--value", "bad", "w"}, "bad value"},
        ParseCase{"DoubleDashMakesWordsOfTheRest", {"--", "--flag"}, "", {"--flag"}},
        ParseCase{"ADashAloneIsAWord", {"-"}, "", {"-"}},
        ParseCase{"AnUnknownOption", {"--bogus", "w"}, "unknown option '--bogus'"},
        ParseCase{"AShortUnknownOption", {"w", "-x"}, "unknown option '-x'"},
        ParseCase{"AMissingWord", {"--flag"}, "WORD is missing"},
        ParseCase{"AWordTooMany", {"a", "b", "c"}, "extra 'b'"},
        ParseCase{"HelpEndsTheLine", {"--help", "--bogus"}, "", {}, {}, true},
        ParseCase{"TheShortHelp", {"-h"}, "", {}, {}, true},
        ParseCase{"AnErrorBeforeHelpCounts", {"--bogus", "--help"}, "unknown option '--bogus'"},
        ParseCase{"AnEndingOption", {"--stop", "--bogus"}, "", {}, {}, false, "--stop"},
        ParseCase{"AStopWordTakesTheRest",
                  {"--flag", "sub", "--bogus", "x"},
                  "",
                  {},
                  {{"--flag", ""}},
                  false,
                  {},
                  "sub",
                  {"--bogus", "x"}},
        ParseCase{"AStopWordAfterDoubleDashIsAWord", {"--", "sub"}, "", {"sub"}}),
    [](const auto& info) { return info.param.name; });

// Repeating an option is no error, and a word between the two does not matter: "1" is given first,
// then "2" replaces it in what Value returns. For an option that was not given, Value is empty
// rather than an empty string.
TEST(OptionParse, TheLastValueGivenCounts) {
  std::ostringstream err;
  const Words args = {"--value", "1", "w", "--value", "2"};
  const auto parsed = ParseCommandLine(kCommand, args, err);
  ASSERT_TRUE(parsed.has_value()) << err.str();
  EXPECT_EQ("2", parsed->Value("--value"));
  EXPECT_TRUE(parsed->Has("--value"));
  EXPECT_FALSE(parsed->Has("--flag"));
  EXPECT_FALSE(parsed->Value("--plain").has_value());
}

// The help column comes from the widest spelling that shares its line: "--longer N" has 10
// characters, with 2 before and 2 after, so the texts start after 14. "ключ ТЕКСТ" is also 10
// characters but 19 bytes in UTF-8, so padding by bytes would misplace its text. The overlong
// spelling does not widen the column; its text goes to the next line. The extra rows follow the
// table's own options.
TEST(OptionHelp, AlignsTheSpellingsAndKeepsTheTextsAroundThem) {
  const Option options[] = {
      {.name = "--a", .help = "the first"},
      {.name = "--longer", .value = "N", .help = "the second"},
      kHelpOption,
  };
  const Command command{.prefix = "cmd",
                        .usage = "Usage: cmd [--a] [--longer N]\n",
                        .about = "Does a thing.\n",
                        .options = options,
                        .more = "More about it.\n"};
  // Columns are characters, so a Cyrillic spelling lines up as a Latin one does.
  EXPECT_EQ(
      "Usage: cmd [--a] [--longer N]\n"
      "Does a thing.\n"
      "\n"
      "  --a         the first\n"
      "  --longer N  the second\n"
      "  --help      show this help and exit\n"
      "  ключ ТЕКСТ  the third\n"
      "  a-spelling-far-too-long-to-share-its-line-with-help\n"
      "              the fourth\n"
      "\n"
      "More about it.\n",
      HelpText(command, {{"ключ ТЕКСТ", "the third"},
                         {"a-spelling-far-too-long-to-share-its-line-with-help", "the fourth"}}));
}

// The text starts after 7 characters: 2 of indent, 3 of "--x" and 2 of gap. The first line ends at
// 87 characters, and " fifteen" would bring it to 95, so the break comes before that word. With
// neither .about nor .more, a single empty line parts the usage from the options and none follows
// them.
TEST(OptionHelp, BreaksALongHelpLineAtSpacesUnderItsColumn) {
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
      "sixteen seventeen";
  const Command command{.prefix = "cmd", .usage = "Usage: cmd\n"};
  const std::string help = HelpText(command, {{"--x", words}});
  EXPECT_EQ(
      "Usage: cmd\n"
      "\n"
      "  --x  one two three four five six seven eight nine ten eleven twelve thirteen fourteen\n"
      "       fifteen sixteen seventeen\n",
      help);
}

}  // namespace
}  // namespace besedka
