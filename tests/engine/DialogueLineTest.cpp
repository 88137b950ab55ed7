// How a written line is taken for teaching: the intake's cleaning, and the lines the chat never
// learns held back by kind.
#include "engine/DialogueLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/Cp1251.h"

namespace besedka {
namespace {

using Kind = DialogueLine::Kind;

struct LineCase {
  const char* name;
  std::string utf8;
  Kind kind;
  std::string shown;  // UTF-8, for kPhrase
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class TakingALine : public ::testing::TestWithParam<LineCase> {};

TEST_P(TakingALine, CleansItOrHoldsItBack) {
  const LineCase& c = GetParam();
  const DialogueLine taken = TakeDialogueLine(Utf8ToCp1251(c.utf8));
  EXPECT_EQ(c.kind, taken.kind);
  EXPECT_EQ(c.shown, Cp1251ToUtf8(taken.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TakingALine,
    ::testing::Values(LineCase{"ShownFormCapitalAndPeriod", "привет", Kind::kPhrase, "Привет."},
                      LineCase{"CommaBecomesPeriod", "ну ладно,", Kind::kPhrase, "Ну ладно."},
                      LineCase{"TabAndEscapeSequenceCleaned", "как\tдела\x1b[1m?", Kind::kPhrase,
                               "Как дела?"},
                      LineCase{"ReservedCharacter", "а_б", Kind::kReserved, ""},
                      LineCase{"ControlBytesOnly", "\x01\x02 ", Kind::kEmpty, ""},
                      LineCase{"RudeWord", "ты лох", Kind::kRude, ""},
                      LineCase{"HumanTopic", "меня зовут Коля", Kind::kHumanTopic, ""},
                      // The rude-word check comes first, as in the turn.
                      LineCase{"RudeBeforeHumanTopic", "мама ты лох", Kind::kRude, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace besedka
