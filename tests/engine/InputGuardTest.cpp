/*
 * Checks the sweep that looks for reserved characters in the input line one character per tick.
 * Each call takes the text and the position left by the call before, and returns the next position
 * and whether to refuse the line. A table traces chosen sweeps tick by tick, and a second test
 * tries every placement of a reserved character in short texts against every useful starting
 * position.
 */
#include "engine/InputGuard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/Cp1251.h"

namespace besedka {

// Stands outside the unnamed namespace because GoogleTest finds a printer by argument-dependent
// lookup, which searches the namespace of GuardStep itself.
void PrintTo(const GuardStep& step, std::ostream* out) {
  *out << "{position " << step.position << (step.refuse ? ", refuse}" : "}");
}

namespace {

struct SweepCase {
  const char* name;
  std::string text;  // UTF-8
  // Index, from 0, of the character the first tick checks; a value outside the text makes the
  // sweep begin at 0.
  int start;
  // The step after each tick, on the same text.
  std::vector<GuardStep> steps;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

class SweepTest : public testing::TestWithParam<SweepCase> {};

TEST_P(SweepTest, ChecksOneCharacterPerTick) {
  const SweepCase& c = GetParam();
  // CP1251 has one byte for each letter, so positions count characters; in UTF-8 a Cyrillic letter
  // would take two.
  const std::string text = Utf8ToCp1251(c.text);
  int position = c.start;
  for (size_t tick = 0; tick < c.steps.size(); ++tick) {
    const GuardStep step = SweepInput(text, position);
    EXPECT_EQ(step, c.steps[tick]) << "tick " << tick + 1;
    // The caller carries the position from tick to tick, as the sweep gets nothing else to go on
    // from.
    position = step.position;
  }
}

// A passed character moves the position on by one, and the last one wraps it to 0. A refused
// character gives the position just after it, without wrapping: "^" at index 2 of three characters
// gives 3, not 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SweepTest,
    testing::Values(
        SweepCase{
            .name = "FiveCharactersCycle",
            .text = "абвгд",
            .start = 0,
            .steps = {{1, false}, {2, false}, {3, false}, {4, false}, {0, false}, {1, false}}},
        SweepCase{.name = "OneCharacterStaysAtZero",
                  .text = "я",
                  .start = 0,
                  .steps = {{0, false}, {0, false}}},
        SweepCase{.name = "GoesOnFromTheLastPosition",
                  .text = "абвгд",
                  .start = 2,
                  .steps = {{3, false}, {4, false}, {0, false}}},
        SweepCase{.name = "PositionBeyondAShorterTextStartsAgain",
                  .text = "аб",
                  .start = 4,
                  .steps = {{1, false}, {0, false}, {1, false}}},
        SweepCase{.name = "NegativePositionStartsAgain",
                  .text = "аб",
                  .start = -7,
                  .steps = {{1, false}, {0, false}}},
        SweepCase{.name = "EmptyTextKeepsThePosition",
                  .text = "",
                  .start = 3,
                  .steps = {{3, false}, {3, false}}},
        SweepCase{.name = "CaretRefusedWhereItStands",
                  .text = "аб^",
                  .start = 0,
                  .steps = {{1, false}, {2, false}, {3, true}}},
        SweepCase{.name = "UnderscoreRefused", .text = "_я", .start = 0, .steps = {{1, true}}},
        SweepCase{.name = "SemicolonRefusedAfterTheSweepWrapped",
                  .text = ";аб",
                  .start = 2,
                  .steps = {{0, false}, {1, true}}},
        SweepCase{.name = "OtherPunctuationPasses",
                  .text = ":,'\"-",
                  .start = 0,
                  .steps = {{1, false}, {2, false}, {3, false}, {4, false}, {0, false}}},
        SweepCase{.name = "HighBytesPass",
                  .text = "яЯёЁ",
                  .start = 0,
                  .steps = {{1, false}, {2, false}, {3, false}, {0, false}}}),
    [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

// Wherever a reserved character stands and wherever the sweep was, it is found within as many
// ticks as the text has characters.
TEST(SweepInput, FindsAReservedCharacterWithinOneSweepFromAnyPosition) {
  for (const char reserved : {'^', '_', ';'}) {
    for (int length = 1; length <= 6; ++length) {
      for (int at = 0; at < length; ++at) {
        std::string text(static_cast<size_t>(length), 'a');
        text[static_cast<size_t>(at)] = reserved;
        // Goes one below the text and up to one beyond its end; -1, length and length + 1 all
        // begin at index 0.
        for (int start = -1; start <= length + 1; ++start) {
          int position = start;
          int ticks = 0;
          GuardStep step;
          do {
            step = SweepInput(text, position);
            position = step.position;
            ++ticks;
          } while (!step.refuse && ticks < length);
          EXPECT_TRUE(step.refuse) << text << " from " << start;
          EXPECT_EQ(step.position, at + 1) << text << " from " << start;
        }
      }
    }
  }
}

}  // namespace
}  // namespace besedka
