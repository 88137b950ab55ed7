// The readers of the forms `train` learns from, on any bytes: they never crash or hang, they
// refuse a file only as one that breaks its form or holds a NUL byte, and what they give is well
// formed: turns in the order of their lines, none longer than the longest line kept, and a break
// only between two turns.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ui/console/tool/SourceFormat.h"
#include "ui/console/tool/ToolInput.h"
#include "ui/console/tool/TurnSource.h"

using besedka::fuzz::Require;

namespace {

// Kept short so that the joining of long turns is reached by small inputs.
constexpr std::size_t kLongestLine = 64;

class CheckedSink final : public besedka::TurnSink {
 public:
  void Turn(const besedka::InputLine& turn) override {
    Require(turn.number >= last_line_, "turns come in the order of their lines");
    Require(turn.number > 0, "a turn names its line");
    Require(turn.too_long ? turn.utf8.empty() : !turn.utf8.empty(),
            "a turn holds text, or nothing when too long");
    // A plain line is held as read, and a byte of code page 1251 takes up to three in UTF-8.
    Require(turn.utf8.size() <= (plain_ ? 3 : 1) * kLongestLine,
            "no turn is longer than the longest line kept");
    last_line_ = turn.number;
    turns_since_break_ = true;
  }
  void Break(std::size_t line) override {
    // A plain file's empty lines may follow one another; each is a break of its own there.
    if (!plain_) {
      Require(turns_since_break_, "a break follows a turn");
      // Several messages of a JSON export may share a line.
      Require(line >= last_line_, "a break stands after the turn before it");
    }
    turns_since_break_ = false;
  }
  bool plain_ = false;

 private:
  std::size_t last_line_ = 0;
  bool turns_since_break_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  using besedka::SourceFormat;
  constexpr SourceFormat kForms[] = {SourceFormat::kDetect, SourceFormat::kPlain,
                                     SourceFormat::kTelegram, SourceFormat::kWhatsApp,
                                     SourceFormat::kSubRip};
  const SourceFormat asked = kForms[data[0] % 5];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  besedka::fuzz::EmptyScratchFolder();
  const auto file = besedka::fuzz::ScratchFolder() / "input";
  besedka::fuzz::WriteFile(file, bytes);

  const besedka::SourceOptions options{.format = asked,
                                       .encoding = besedka::InputEncoding::kDetect,
                                       .gap_minutes = data[0] / 5 % 3,
                                       .gap_seconds = data[0] / 15 % 3,
                                       .longest_line = kLongestLine};
  besedka::LineSource input(file, options.encoding, kLongestLine);
  const SourceFormat format = besedka::FormatOf(input, options);
  Require(format != SourceFormat::kDetect, "the form is decided before reading");
  CheckedSink sink;
  sink.plain_ = format == SourceFormat::kPlain;
  try {
    besedka::ReadTurns(input, file.string(), format, options, sink);
  } catch (const besedka::MalformedInput& malformed) {
    const std::string what = malformed.what();
    Require(what.starts_with(file.string() + " line "), "a refusal names the file and the line");
    Require(what.find('\n') == std::string::npos, "a refusal is one line");
  } catch (const besedka::BinaryInput&) {
    Require(bytes.find('\0') != std::string_view::npos, "only a NUL byte makes the input binary");
  }
  return 0;
}
