// Shared pieces of the libFuzzer targets: a generator fed by the fuzzer's bytes, a scratch folder
// per process for the code that works on files, a window stand-in for the turn, and the check
// that turns a broken promise into a finding.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TurnHost.h"
#include "text/Random.h"

namespace besedka::fuzz {

// Reports what broke and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] void Fail(std::string_view what);
inline void Require(bool condition, std::string_view what) {
  if (!condition) Fail(what);
}

// Draws taken from the fuzzer's bytes; once they run out every draw is 0.
class FuzzRandom : public Random {
 public:
  explicit FuzzRandom(FuzzedDataProvider& data) : data_(data) {}
  void Reseed() override {}
  int RandomBelow(int n) override;

 private:
  FuzzedDataProvider& data_;
};

// A folder of this process under the temporary folder, emptied for every input and removed at
// exit. Memory-backed /dev/shm is preferred: inputs write several files each.
const std::filesystem::path& ScratchFolder();
void EmptyScratchFolder();
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The whole file; empty when it does not exist.
std::string ReadFile(const std::filesystem::path& path);

// The window as far as a turn sees it: the dialogue view and the transcript as lists, every
// effect recorded.
class FuzzHost : public TurnHost {
 public:
  Mode mode = Mode::kCpuUser;
  std::string input_line;
  std::string exchange_text;
  std::vector<std::string> view;
  std::vector<std::string> transcript;
  std::vector<std::string> published;
  int refusals = 0;
  int clears = 0;

  Mode CurrentMode() const override { return mode; }
  std::string InputLine() const override { return input_line; }
  std::string ExchangeText() const override { return exchange_text; }
  int ViewLineCount() const override { return static_cast<int>(view.size()); }
  std::string ViewLine(int i) const override;
  void AppendToView(const std::string& text, const LineLook& look) override;
  LineLook UserLook() const override { return {}; }
  LineLook ReplyLook() const override { return {}; }
  void AppendToTranscript(const std::string& line) override { transcript.push_back(line); }
  void SetCursors(Cursor) override {}
  void PlayCue(Cue) override {}
  void ClearInput() override { ++clears; }
  void PublishReply(const std::string& reply) override { published.push_back(reply); }
  void StartFarewellClose() override {}
  void RefuseReservedInput() override { ++refusals; }
  void RefuseEmptyInput() override { ++refusals; }
};

// How many times `c` occurs in `text`.
std::size_t CountOf(std::string_view text, char c);

}  // namespace besedka::fuzz
