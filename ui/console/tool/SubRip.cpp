/*
 * Turns SubRip subtitles into turns of talk for a TurnSink. ReadSubRip goes through the cues in a
 * single pass, joins the text lines of each into one turn without markup, and calls Break where
 * the silence between cues is longer than the gap in the options. IsCueNumber and ParseCueTiming
 * each judge a single line without keeping state, which is why format detection can use them too.
 * A cue without a proper time line ends the reading with a MalformedInput exception.
 */
#include "ui/console/tool/SubRip.h"

#include <cctype>
#include <charconv>

#include "ui/console/Translation.h"
#include "ui/console/tool/TurnSource.h"

namespace besedka {
namespace {

// The cast matters: the bytes of UTF-8 letters are negative where char is signed, and isdigit is
// undefined for those.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// "01:02:03,456" (or with "." before the milliseconds) from the start of `text`, which moves
// past it.
std::optional<std::int64_t> Timestamp(std::string_view& text) {
  // Hours, minutes, seconds, milliseconds. "01:02:03,456" fills 1, 2, 3 and 456, and the sum below
  // gives 3723 * 1000 + 456 = 3723456.
  std::int64_t part[4] = {};
  const char separators[] = {':', ':', ',', '\0'};
  for (int i = 0; i < 4; ++i) {
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    // Nine digits fit easily: even 999999999 hours in milliseconds, about 3.6e15, stays within 64
    // bits, so neither from_chars nor the sum can overflow.
    if (digits == 0 || digits > 9) return std::nullopt;
    std::from_chars(text.data(), text.data() + digits, part[i]);
    text.remove_prefix(digits);
    if (i == 3) break;
    if (text.empty()) return std::nullopt;
    const bool ok = text[0] == separators[i] || (i == 2 && text[0] == '.');
    if (!ok) return std::nullopt;
    text.remove_prefix(1);
  }
  if (part[1] > 59 || part[2] > 59) return std::nullopt;
  return ((part[0] * 60 + part[1]) * 60 + part[2]) * 1000 + part[3];
}

}  // namespace

bool IsCueNumber(std::string_view line) {
  line = Trimmed(line);
  // The first number of a file may have a byte order mark before it. The number's value is not
  // used, so gaps and repeats in the numbering do no harm.
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  if (line.empty()) return false;
  for (const char c : line) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

std::optional<CueTiming> ParseCueTiming(std::string_view line) {
  line = Trimmed(line);
  // Timestamp shortens `line` as it reads, so each step below looks at what is left.
  const auto start = Timestamp(line);
  if (!start) return std::nullopt;
  line = Trimmed(line);
  if (!line.starts_with("-->")) return std::nullopt;
  line.remove_prefix(3);
  line = Trimmed(line);
  const auto end = Timestamp(line);
  // What may follow is a position (X1:... Y2:...), which means nothing here.
  if (!end || (!line.empty() && line[0] != ' ' && line[0] != '\t')) return std::nullopt;
  return CueTiming{.start_ms = *start, .end_ms = *end};
}

// Drops "<i>", "</i>" and "{\an8}" but keeps "a < b", because a tag needs a letter or "/" right
// after "<". An opening with no closing mark is kept as text.
std::string WithoutMarkup(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool tag = c == '<' && i + 1 < text.size() &&
                     (text[i + 1] == '/' || std::isalpha(static_cast<unsigned char>(text[i + 1])));
    const bool braces = c == '{' && i + 1 < text.size() && text[i + 1] == '\\';
    if (tag || braces) {
      const std::size_t close = text.find(tag ? '>' : '}', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    plain += c;
  }
  return plain;
}

void ReadSubRip(LineSource& input, const std::string& file, const SourceOptions& options,
                TurnSink& sink) {
  const std::int64_t gap_ms = std::int64_t{options.gap_seconds} * 1000;
  std::optional<std::int64_t> last_end;
  bool any_turn = false;  // since the last break
  InputLine line;
  const auto malformed = [&](std::size_t number, const char* why) {
    return MalformedInput(MalformedMessage(file, number, Tr(why)));
  };
  // At the top of the loop `line` holds a line not yet dealt with whenever `have` is true; each
  // path through the body must keep that so.
  bool have = input.Next(line);
  while (have) {
    if (!line.too_long && Trimmed(line.utf8).empty()) {
      have = input.Next(line);
      continue;
    }
    // A cue: its number (which some files leave out), its time line, its text.
    const std::size_t cue_line = line.number;
    std::optional<CueTiming> timing = line.too_long ? std::nullopt : ParseCueTiming(line.utf8);
    if (!timing) {
      if (line.too_long || !IsCueNumber(line.utf8)) {
        throw malformed(line.number, N_("a subtitle's number or time line was expected here"));
      }
      if (!input.Next(line) || line.too_long || !(timing = ParseCueTiming(line.utf8))) {
        throw malformed(line.number == cue_line ? cue_line + 1 : line.number,
                        N_("a subtitle's number is not followed by its time line"));
      }
    }
    InputLine turn{.number = line.number + 1, .utf8 = {}, .too_long = false};
    // Stops at a blank line or at the end, and leaves the result in `have` for the outer loop.
    while ((have = input.Next(line)) && (line.too_long || !Trimmed(line.utf8).empty())) {
      // The rest of an overlong cue is still read, or its lines would be taken for the next cue's
      // number.
      if (turn.too_long) continue;
      const std::string part = line.too_long ? std::string() : WithoutMarkup(Trimmed(line.utf8));
      const std::size_t grown = turn.utf8.size() + 1 + part.size();
      if (line.too_long || grown > options.longest_line) {
        turn.too_long = true;
        turn.utf8.clear();
        continue;
      }
      const std::string_view said = Trimmed(part);
      // A line of nothing but markup adds neither text nor a space.
      if (said.empty()) continue;
      if (!turn.utf8.empty()) turn.utf8 += ' ';
      turn.utf8 += said;
    }
    // With a gap of 5 seconds, an end at 10000 and a start at 15000 make no break, but 15001 does.
    // any_turn prevents a break before the first turn and two in a row.
    if (last_end && timing->start_ms - *last_end > gap_ms && any_turn) {
      sink.Break(turn.number);
      any_turn = false;
    }
    // Moved on even for a cue without text, so silence is measured from the last cue, spoken or
    // not.
    last_end = timing->end_ms;
    // An overlong turn is passed on with its text cleared, so the sink still learns of it and its
    // line number.
    if (turn.too_long || !turn.utf8.empty()) {
      sink.Turn(turn);
      any_turn = true;
    }
  }
}

}  // namespace besedka
