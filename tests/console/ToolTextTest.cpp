// The lines of what the user hands to the phrase store tool: line breaks, a byte order mark and
// a last line without a break.
#include "ui/console/tool/ToolText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace besedka {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// Lets gtest report a failed case by its name instead of dumping the struct's bytes. It must stay
// in the type's namespace to be found.
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTest, TakesLinesWithoutTheirBreaks) {
  // The views are copied into strings because a vector of views cannot be compared with a vector
  // of strings.
  const std::vector<std::string_view> lines = SplitLines(GetParam().text);
  EXPECT_EQ(GetParam().lines, std::vector<std::string>(lines.begin(), lines.end()));
}

// A break closes a line and opens none: "a\n" is one line, "\n" one empty line, "" none. One
// carriage return goes with the line feed after it, so "a\r\r\n" keeps its first. The byte order
// mark is dropped at the very start of the text alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(LinesCase{"empty", "", {}}, LinesCase{"one_line_without_break", "a", {"a"}},
                      LinesCase{"one_line_with_break", "a\n", {"a"}},
                      LinesCase{"crlf_and_lf", "a\r\nb\nc", {"a", "b", "c"}},
                      LinesCase{"empty_lines_kept", "a\n\n\r\nb\n", {"a", "", "", "b"}},
                      LinesCase{"only_a_break", "\n", {""}},
                      LinesCase{"lone_cr_is_text", "a\rb\n", {"a\rb"}},
                      LinesCase{"cr_of_a_crlf_only", "a\r\r\n", {"a\r"}},
                      LinesCase{"byte_order_mark", kBom + "a\r\n", {"a"}},
                      LinesCase{"byte_order_mark_alone", kBom, {}},
                      LinesCase{
                          "byte_order_mark_later_is_text", "a\n" + kBom + "b", {"a", kBom + "b"}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

// `kept` lists the control characters that pass through unescaped.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string kept;
  std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapedControlsTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedControlsTest, LeavesNoByteATerminalObeys) {
  EXPECT_EQ(GetParam().shown, EscapedControls(GetParam().text, GetParam().kept));
}

// U+009B is two bytes in UTF-8 but is shown as the one \x9B; U+00A0 starts with the same byte and
// is text. Their literals are split because a hex escape swallows the hex digits after it, here
// the 2 and the b.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapedControlsTest,
    ::testing::Values(EscapeCase{"russian_untouched", "Привет, ёж!", "", "Привет, ёж!"},
                      EscapeCase{"screen_clear", "a\x1B[2Jb", "", "a\\x1B[2Jb"},
                      EscapeCase{"bell_and_del", "\x07\x7F", "", "\\x07\\x7F"},
                      EscapeCase{"break_kept", "a\tb\nc\r", "\n", "a\\x09b\nc\\x0D"},
                      EscapeCase{"c1_csi",
                                 "a\xC2\x9B"
                                 "2J",
                                 "",
                                 "a\\x9B"
                                 "2J"},
                      EscapeCase{"no_break_space_is_text",
                                 "a\xC2\xA0"
                                 "b",
                                 "",
                                 "a\xC2\xA0"
                                 "b"}),
    [](const auto& info) { return std::string(info.param.name); });

// 0x98 has no character in Windows-1251, so it is escaped as a control is. The quotes are part of
// the result.
TEST(QuotedTest, ShowsTheStoresUnassignedByteAndControlsEscaped) {
  EXPECT_EQ("\"\\x1B[2J\\x98\"", Quoted("\x1B[2J\x98"));
}

}  // namespace
}  // namespace besedka
