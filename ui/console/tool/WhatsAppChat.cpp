/*
 * Turns an exported chat into turns by trying each line as the start of a dated message. Lines
 * that parse with a sender go to ChatTurns with their time in seconds; undated ones continue the
 * open message or are dropped. The order of day and month is settled across lines, so the reader
 * carries that state through the whole file.
 */
#include "ui/console/tool/WhatsAppChat.h"

#include <cctype>
#include <charconv>
#include <string>

#include "ui/console/Translation.h"
#include "ui/console/tool/ChatTurns.h"
#include "ui/console/tool/TurnSource.h"

namespace besedka {
namespace {

// A left-to-right mark that some exports put before a line or a note.
constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";

// Eats a line from the front. A step that fails leaves the text where it was, so alternatives can
// be tried one after another, and a copy serves as a look ahead.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // The whole run of digits is counted first, so a run longer than `most` fails instead of being
  // split: Number(1, 2) refuses "123".
  std::optional<int> Number(std::size_t fewest, std::size_t most) {
    std::size_t digits = 0;
    while (digits < text_.size() && std::isdigit(static_cast<unsigned char>(text_[digits]))) {
      ++digits;
    }
    if (digits < fewest || digits > most) return std::nullopt;
    int value = 0;
    std::from_chars(text_.data(), text_.data() + digits, value);
    text_.remove_prefix(digits);
    return value;
  }
  bool Take(std::string_view piece) {
    if (!text_.starts_with(piece)) return false;
    text_.remove_prefix(piece.size());
    return true;
  }
  // A space: ASCII, no-break (U+00A0) or narrow no-break (U+202F), as the clock's locale wrote.
  bool Space() { return Take(" ") || Take("\xC2\xA0") || Take("\xE2\x80\xAF"); }
  std::string_view rest() const { return text_; }

 private:
  std::string_view text_;
};

}  // namespace

// The sender and text returned are views into `line` and last only as long as its buffer does.
std::optional<WhatsAppLine> ParseWhatsAppLine(std::string_view line) {
  Cursor at(line);
  at.Take(kLeftToRightMark);
  const bool bracket = at.Take("[");
  WhatsAppLine parsed;
  const auto first = at.Number(1, 2);
  if (!first) return std::nullopt;
  const std::string_view rest = at.rest();
  if (rest.empty() || (rest[0] != '.' && rest[0] != '/' && rest[0] != '-')) return std::nullopt;
  parsed.separator = rest[0];
  at.Take(rest.substr(0, 1));
  const auto second = at.Number(1, 2);
  // Both separators must be the same character: "31.12/20" is refused.
  if (!second || !at.Take(std::string_view(&parsed.separator, 1))) return std::nullopt;
  const auto year = at.Number(2, 4);
  if (!year) return std::nullopt;
  if (!at.Take(",")) at.Take(" ");
  at.Space();
  const auto hour = at.Number(1, 2);
  if (!hour || !at.Take(":")) return std::nullopt;
  const auto minute = at.Number(2, 2);
  if (!minute) return std::nullopt;
  std::optional<int> seconds = 0;
  if (at.Take(":") && !(seconds = at.Number(2, 2))) return std::nullopt;
  parsed.hour = *hour;
  // The space after the time may belong to "PM" or to the " - " that ends the stamp. The copy
  // tries the first; without a mark `at` still stands before the space, which the dash needs.
  Cursor after_time = at;
  const bool spaced = after_time.Space();
  const bool pm = spaced && (after_time.Take("PM") || after_time.Take("pm"));
  if (pm || (spaced && (after_time.Take("AM") || after_time.Take("am")))) {
    if (*hour < 1 || *hour > 12) return std::nullopt;
    // 12 counts as 0 before the half day is added: 12 AM gives 0, 12 PM gives 12, 10 PM gives 22.
    parsed.hour = *hour % 12 + (pm ? 12 : 0);
    at = after_time;
  }
  if (bracket && !at.Take("]")) return std::nullopt;
  if (!(bracket ? at.Space() : (at.Take(" - ") || at.Take(" \xE2\x80\x93 ")))) return std::nullopt;
  parsed.first = *first;
  parsed.second = *second;
  parsed.year = *year < 100 ? 2000 + *year : *year;
  parsed.minute = *minute;
  parsed.seconds = *seconds;
  const std::string_view message = at.rest();
  // Only the first ": " divides the line, so a later one stays in the text.
  const std::size_t colon = message.find(": ");
  if (colon != std::string_view::npos && colon > 0) {
    parsed.has_sender = true;
    parsed.sender = message.substr(0, colon);
    parsed.text = message.substr(colon + 2);
  } else {
    parsed.text = message;
  }
  return parsed;
}

namespace {

// A medium without text stands as a note in angle brackets: "<Без медиафайлов>",
// "<Media omitted>", "<attached: 00000012-PHOTO.jpg>".
bool IsMediaNote(std::string_view text) {
  if (text.starts_with(kLeftToRightMark)) text.remove_prefix(kLeftToRightMark.size());
  return text.size() >= 2 && text.front() == '<' && text.back() == '>';
}

}  // namespace

void ReadWhatsAppChat(LineSource& input, const std::string& file, const SourceOptions& options,
                      TurnSink& sink) {
  // Minutes become seconds, widened to 64 bits before the product: 360 gives 21600.
  ChatTurns turns(sink, std::int64_t{options.gap_minutes} * 60, options.longest_line);
  // "/" dates are month first (the American export) until a first number over 12 shows they
  // are not; "." and "-" dates are day first.
  bool day_first_slash = false;
  bool any = false;
  bool in_message = false;  // the last message line was a message with a sender
  InputLine line;
  while (input.Next(line)) {
    if (line.too_long) {
      // Too long to be held: a message of its own, refused as such.
      turns.Finish();
      sink.Turn(line);
      // Undated lines that follow belong to the refused message, so they are dropped until the
      // next message with a sender.
      in_message = false;
      continue;
    }
    const std::optional<WhatsAppLine> parsed = ParseWhatsAppLine(line.utf8);
    if (!parsed) {
      if (line.utf8.find_first_not_of(" \t\r") == std::string::npos) continue;
      if (!any) {
        throw MalformedInput(MalformedMessage(
            file, line.number,
            Tr("this is not a WhatsApp chat: the line has no date, time and sender")));
      }
      if (in_message) turns.Continue(line.utf8);
      continue;
    }
    any = true;
    // Once set, this holds for the rest of the file: 03/04/20 is March 4 before a line such as
    // 13/04/20 and April 3 after it.
    if (parsed->separator == '/' && parsed->first > 12) day_first_slash = true;
    const bool day_first = parsed->separator != '/' || day_first_slash;
    const auto time = CivilSeconds(parsed->year, day_first ? parsed->second : parsed->first,
                                   day_first ? parsed->first : parsed->second, parsed->hour,
                                   parsed->minute, parsed->seconds);
    // The parser checks only the count of digits, so a month 13 or a minute 75 gets this far.
    // System notes are held to this too, as the test comes before they are skipped.
    if (!time) {
      throw MalformedInput(
          MalformedMessage(file, line.number, Tr("the date or time of this message is not real")));
    }
    // A note without a sender or a medium also closes the message before it, so undated lines
    // below it are not joined to that message.
    in_message = parsed->has_sender && !IsMediaNote(parsed->text);
    if (!in_message) continue;
    turns.Message(parsed->sender, time, parsed->text, line.number);
  }
  turns.Finish();
}

}  // namespace besedka
