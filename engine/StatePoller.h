// The main window's state poller as a rule: from what the window shows now, the enabled states of
// the send, layout and undo controls, whether the exchange timer runs and whether the focus goes
// back into the input line. It keeps no state; the window reads the inputs and applies the result.
#pragma once

namespace besedka {

// Where the keyboard focus is when the poller looks.
enum class FocusPlace { kInputLine, kMenuBar, kElsewhere };

struct PollerInputs {
  bool input_has_text = false;
  int view_line_count = 0;
  // The check mark of the self-talk mode.
  bool self_talk_checked = false;
  FocusPlace focus = FocusPlace::kInputLine;
};

struct PollerOutputs {
  bool send_enabled = false;    // the send button
  bool layout_enabled = false;  // the layout button
  bool insert_enabled = false;  // the send shortcut item (Insert)
  bool undo_enabled = false;    // the undo button
  bool ctrl_z_enabled = false;  // the undo shortcut item (Ctrl+Z)
  // Whether the exchange timer should be running; a window starts or stops it only on a change,
  // so that a running countdown goes on.
  bool exchange_running = false;
  // Whether to put the focus into the input line.
  bool focus_input_line = false;

  bool operator==(const PollerOutputs&) const = default;
};

PollerOutputs PollInterface(const PollerInputs& inputs);

}  // namespace besedka
