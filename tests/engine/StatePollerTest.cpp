/*
 * Checks that PollInterface derives the right outputs from a snapshot of the window's inputs. Each
 * table row sets just the fields it cares about and leaves the others at their defaults, so
 * comparing whole PollerOutputs values also catches an output that switched on by mistake. The
 * PrintTo overloads let a failed comparison show readable values instead of raw bytes.
 */
#include "engine/StatePoller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace besedka {

// Has to stay in besedka itself: argument-dependent lookup for PollerOutputs searches that
// namespace and not the unnamed one inside it.
void PrintTo(const PollerOutputs& out, std::ostream* os) {
  *os << "{send " << out.send_enabled << ", layout " << out.layout_enabled << ", insert "
      << out.insert_enabled << ", undo " << out.undo_enabled << ", ctrl+z " << out.ctrl_z_enabled
      << ", exchange " << out.exchange_running << ", focus " << out.focus_input_line << "}";
}

namespace {

struct PollCase {
  const char* name;
  PollerInputs in;
  PollerOutputs out;
};

void PrintTo(const PollCase& c, std::ostream* out) { *out << c.name; }

class PollTest : public testing::TestWithParam<PollCase> {};

TEST_P(PollTest, DerivesTheInterfaceFromWhatTheWindowShows) {
  EXPECT_EQ(PollInterface(GetParam().in), GetParam().out);
}

// The row names become suffixes of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PollTest,
    testing::Values(
        PollCase{.name = "NothingTypedNothingShown", .in = {}, .out = {}},
        PollCase{.name = "TextEnablesSendLayoutAndInsert",
                 .in = {.input_has_text = true},
                 .out = {.send_enabled = true, .layout_enabled = true, .insert_enabled = true}},
        PollCase{.name = "OneLineEnablesUndoAndCtrlZ",
                 .in = {.view_line_count = 1},
                 .out = {.undo_enabled = true, .ctrl_z_enabled = true}},
        PollCase{.name = "ManyLinesAndText",
                 .in = {.input_has_text = true, .view_line_count = 40},
                 .out = {.send_enabled = true,
                         .layout_enabled = true,
                         .insert_enabled = true,
                         .undo_enabled = true,
                         .ctrl_z_enabled = true}},
        PollCase{.name = "SelfTalkCheckMarkRunsTheExchange",
                 .in = {.self_talk_checked = true},
                 .out = {.exchange_running = true}},
        PollCase{.name = "FocusElsewhereComesBack",
                 .in = {.focus = FocusPlace::kElsewhere},
                 .out = {.focus_input_line = true}},
        PollCase{.name = "MenuBarKeepsTheFocus", .in = {.focus = FocusPlace::kMenuBar}, .out = {}}),
    [](const testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace besedka
