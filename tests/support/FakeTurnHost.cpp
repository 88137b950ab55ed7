/*
 * Records the effects a turn or an idle remark has on its window, so that a test can check both
 * the results and their order. Each effect goes into its own public field or counter and also adds
 * one line to the shared `events` list. Text arrives and is stored in code page 1251; it is
 * converted to UTF-8 for `events` and by the helpers that return lines, while the setters convert
 * the other way.
 */
#include "support/FakeTurnHost.h"

#include "io/FileError.h"
#include "text/Cp1251.h"

namespace besedka::testing {

const LineLook FakeTurnHost::kUserLook{.color = {0, 0, 255}};
const LineLook FakeTurnHost::kReplyLook{.color = {255, 0, 0}};
const LineLook FakeTurnHost::kRemarkLook{.color = {0, 128, 0}};

// The switch has no default branch; a value outside the listed cues falls through to "?", which
// keeps the event line printable.
std::string CueName(Cue cue) {
  switch (cue) {
    case Cue::kKeyboard:
      return "Keyboard";
    case Cue::kUserLine:
      return "UserLine";
    case Cue::kLayout:
      return "Layout";
    case Cue::kShake:
      return "Shake";
    case Cue::kReply:
      return "Reply";
    case Cue::kClose:
      return "Close";
  }
  return "?";
}

void FakeTurnHost::SetInput(std::string_view utf8) { input_line = Utf8ToCp1251(utf8); }

void FakeTurnHost::SetExchange(std::string_view utf8) { exchange_text = Utf8ToCp1251(utf8); }

std::vector<std::string> FakeTurnHost::ViewText() const {
  std::vector<std::string> lines;
  for (const auto& line : view.entries()) lines.push_back(Cp1251ToUtf8(line));
  return lines;
}

std::vector<std::string> FakeTurnHost::TranscriptText() const {
  std::vector<std::string> lines;
  for (const auto& line : transcript.lines().entries()) lines.push_back(Cp1251ToUtf8(line));
  return lines;
}

// The look is pushed together with the text, so looks follow the order of appends. Lines a test
// puts into `view` directly have no look, and then the indexes of the two lists differ.
void FakeTurnHost::AppendToView(const std::string& text, const LineLook& look) {
  view.Append(text);
  view_looks.push_back(look);
  events.push_back("view " + Cp1251ToUtf8(text));
}

void FakeTurnHost::AppendToTranscript(const std::string& line) {
  transcript.Append(line);
  events.push_back("transcript " + Cp1251ToUtf8(line));
}

void FakeTurnHost::SetCursors(Cursor cursor) {
  cursors.push_back(cursor);
  events.push_back(cursor == Cursor::kHourGlass ? "cursors HourGlass" : "cursors No");
}

void FakeTurnHost::PlayCue(Cue cue) {
  cues.push_back(cue);
  events.push_back("cue " + CueName(cue));
}

void FakeTurnHost::ClearInput() {
  input_line.clear();
  ++input_clears;
  events.push_back("clear input");
}

// The event is recorded before the possible throw, so a failed attempt shows in `events` while
// `published` holds only replies that went through.
void FakeTurnHost::PublishReply(const std::string& reply) {
  events.push_back("publish " + Cp1251ToUtf8(reply));
  if (publish_fails_at) throw FileError::CannotCreate(*publish_fails_at);
  published.push_back(reply);
}

void FakeTurnHost::StartFarewellClose() {
  ++farewells;
  events.push_back("farewell");
}

void FakeTurnHost::RefuseReservedInput() {
  ++refusals;
  events.push_back("refuse");
}

// Pushes straight into the entries instead of calling Append.
void FakeTurnHost::AppendRemarkLine(const std::string& remark) {
  view.entries().push_back(remark);
  view_looks.push_back(kRemarkLook);
  events.push_back("remark " + Cp1251ToUtf8(remark));
}

}  // namespace besedka::testing
