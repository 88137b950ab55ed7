// A recording window for the turn and the idle remarks: the test sets what the turn reads (mode,
// input line, exchange text, the view's lines) and reads back every effect, in order. Text
// fields are code page 1251; `events` is UTF-8 so that tests can state the order readably.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TurnHost.h"
#include "history/IdleRemarks.h"
#include "history/Transcript.h"
#include "phrasebase/PhraseList.h"

namespace besedka::testing {

class FakeTurnHost : public TurnHost, public IdleRemarkHost {
 public:
  // The looks the turn is handed, told apart by colour; a remark is recorded with kRemarkLook.
  static const LineLook kUserLook;
  static const LineLook kReplyLook;
  static const LineLook kRemarkLook;

  // What the turn reads.
  Mode mode = Mode::kCpuUser;
  std::string input_line;
  std::string exchange_text;
  // Set to make PublishReply fail with "Cannot create file <path>".
  std::optional<std::filesystem::path> publish_fails_at;

  // The dialogue view, one entry per line, and the look of every append, in order.
  PhraseList view;
  std::vector<LineLook> view_looks;
  Transcript transcript;
  std::vector<Cursor> cursors;
  std::vector<Cue> cues;
  std::vector<std::string> published;
  int input_clears = 0;
  int farewells = 0;
  int refusals = 0;
  // Every call, in order: "cursors HourGlass", "cue UserLine", "view Привет.",
  // "transcript USER:     Привет.", "remark ...", "publish ...", "clear input", "farewell",
  // "refuse".
  std::vector<std::string> events;

  // Conveniences in UTF-8.
  void SetInput(std::string_view utf8);
  void SetExchange(std::string_view utf8);
  std::vector<std::string> ViewText() const;
  std::vector<std::string> TranscriptText() const;

  Mode CurrentMode() const override { return mode; }
  std::string InputLine() const override { return input_line; }
  std::string ExchangeText() const override { return exchange_text; }
  int ViewLineCount() const override { return view.Count(); }
  std::string ViewLine(int i) const override { return view.Get(i); }
  void AppendToView(const std::string& text, const LineLook& look) override;
  LineLook UserLook() const override { return kUserLook; }
  LineLook ReplyLook() const override { return kReplyLook; }
  void AppendToTranscript(const std::string& line) override;
  void SetCursors(Cursor cursor) override;
  void PlayCue(Cue cue) override;
  void ClearInput() override;
  void PublishReply(const std::string& reply) override;
  void StartFarewellClose() override;
  void RefuseReservedInput() override;
  void RefuseEmptyInput() override;
  void AppendRemarkLine(const std::string& remark) override;
};

std::string CueName(Cue cue);

}  // namespace besedka::testing
