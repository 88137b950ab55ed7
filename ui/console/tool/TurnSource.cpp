/*
 * Settles which form a conversation file is read in and hands the whole input to one reader, which
 * pushes turns and breaks to the sink. The plain form is read here: a blank line ends a dialogue,
 * and another line is a turn of its own.
 */
#include "ui/console/tool/TurnSource.h"

#include "ui/console/Translation.h"

namespace besedka {
namespace {

// A line as it is said: without the white space of the layout around it.
std::string_view Trimmed(std::string_view line) {
  constexpr std::string_view kSpace = " \t\r\v\f";
  const std::size_t first = line.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // The second search cannot fail, as `first` already found a character to keep: "  hi \r" gives
  // first 2, last 3 and length 2.
  return line.substr(first, line.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::string MalformedMessage(const std::string& file, std::size_t line, const std::string& why,
                             std::size_t column) {
  if (column > 0) {
    return Fill(Tr("%s line %s, byte %s: %s"),
                {file, std::to_string(line), std::to_string(column), why});
  }
  return Fill(Tr("%s line %s: %s"), {file, std::to_string(line), why});
}

SourceFormat FormatOf(LineSource& input, const SourceOptions& options) {
  if (options.format != SourceFormat::kDetect) return options.format;
  return DetectSourceFormat(input.Head());
}

void ReadPlainLines(LineSource& input, TurnSink& sink) {
  InputLine line;
  while (input.Next(line)) {
    // Tested before the trim: the text of such a line is not kept, so it could pass for a blank
    // one and end the dialogue.
    if (line.too_long) {
      sink.Turn(line);
      continue;
    }
    const std::string_view said = Trimmed(line.utf8);
    if (said.empty()) {
      sink.Break(line.number);
      continue;
    }
    // `said` is a view into line.utf8, so the kept part is copied out before it replaces the line.
    if (said.size() != line.utf8.size()) line.utf8 = std::string(said);
    sink.Turn(line);
  }
}

void ReadTurns(LineSource& input, const std::string& file, SourceFormat format,
               const SourceOptions& options, TurnSink& sink) {
  switch (format) {
    case SourceFormat::kDetect:
    case SourceFormat::kPlain:
      ReadPlainLines(input, sink);
      return;
    case SourceFormat::kTelegram:
      ReadTelegramExport(input, file, options, sink);
      return;
    case SourceFormat::kWhatsApp:
      ReadWhatsAppChat(input, file, options, sink);
      return;
    case SourceFormat::kSubRip:
      ReadSubRip(input, file, options, sink);
      return;
  }
}

}  // namespace besedka
