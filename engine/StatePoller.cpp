#include "engine/StatePoller.h"

namespace besedka {

PollerOutputs PollInterface(const PollerInputs& inputs) {
  const bool has_lines = inputs.view_line_count > 0;
  return PollerOutputs{
      .send_enabled = inputs.input_has_text,
      .layout_enabled = inputs.input_has_text,
      .insert_enabled = inputs.input_has_text,
      .undo_enabled = has_lines,
      .ctrl_z_enabled = has_lines,
      .exchange_running = inputs.self_talk_checked,
      // The menu bar keeps the focus while the user walks the menu with the keyboard.
      .focus_input_line = inputs.focus == FocusPlace::kElsewhere,
  };
}

}  // namespace besedka
