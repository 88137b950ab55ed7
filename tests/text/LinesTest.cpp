/*
 * Checks how text is cut into lines under both break rules, running each sample through LinesOf
 * twice, and that ForEachLine hands out views rather than copies. A break ends a line and opens no
 * new one at the end of the text, so an empty text has no lines at all.
 */
#include "text/Lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {
namespace {

using Views = std::vector<std::string_view>;

// The views point into string literals, which live for the whole run, so the cases can be copied
// freely.
struct LinesCase {
  const char* name;
  std::string_view text;
  Views any;        // split at CR LF, LF and a lone CR
  Views line_feed;  // split at LF and CR LF only
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class LinesOfTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LinesOfTest, SplitsAtTheBreaksOfItsKind) {
  EXPECT_EQ(GetParam().any, LinesOf(GetParam().text));
  EXPECT_EQ(GetParam().line_feed, LinesOf(GetParam().text, LineBreaks::kLineFeed));
}

// A CR at the very end is dropped under both rules, though the line feed rule keeps one inside a
// line: "a\r" gives "a", but "a\rb" stays whole. In "\n\na\n\n" four breaks give four lines, the
// last one empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, LinesOfTest,
    ::testing::Values(
        LinesCase{.name = "Empty", .text = "", .any = {}, .line_feed = {}},
        LinesCase{.name = "NoBreak", .text = "a b", .any = {"a b"}, .line_feed = {"a b"}},
        LinesCase{.name = "CrLf", .text = "a\r\nb\r\n", .any = {"a", "b"}, .line_feed = {"a", "b"}},
        LinesCase{.name = "LoneCr", .text = "a\rb", .any = {"a", "b"}, .line_feed = {"a\rb"}},
        LinesCase{.name = "CrAtTheVeryEnd", .text = "a\r", .any = {"a"}, .line_feed = {"a"}},
        LinesCase{.name = "LfCrIsTwoBreaks",
                  .text = "a\n\rb",
                  .any = {"a", "", "b"},
                  .line_feed = {"a", "\rb"}},
        LinesCase{.name = "EmptyLinesKept",
                  .text = "\n\na\n\n",
                  .any = {"", "", "a", ""},
                  .line_feed = {"", "", "a", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForEachLine, GivesViewsIntoTheText) {
  const std::string text = "one\r\ntwo";
  std::vector<const char*> starts;
  ForEachLine(text, [&](std::string_view line) { starts.push_back(line.data()); });
  // Compares addresses, not text, so a copied line would fail. The second line starts at 5, after
  // three letters, CR and LF.
  EXPECT_EQ((std::vector<const char*>{text.data(), text.data() + 5}), starts);
}

}  // namespace
}  // namespace besedka
