// The forms of text `train` learns from: plain lines, a Telegram Desktop export (result.json),
// a WhatsApp chat exported as text, SubRip subtitles. The form is recognised by the file's first
// bytes; --format names it when that guess is wrong.
#pragma once

#include <optional>
#include <string_view>

#include "ui/console/OptionTable.h"

namespace besedka {

enum class SourceFormat { kDetect, kPlain, kTelegram, kWhatsApp, kSubRip };

// The value of --format: "plain", "telegram", "whatsapp", "srt"; empty for anything else.
std::optional<SourceFormat> ParseSourceFormat(std::string_view value);
extern const Option kFormatOption;
// What --format said, or kDetect.
SourceFormat SourceFormatOf(const Parsed& parsed);

// The form the first bytes of a file show: a JSON object is a Telegram export, a number over a
// SubRip timing line a subtitle file, a dated line with a sender a WhatsApp chat; anything else
// is plain text.
SourceFormat DetectSourceFormat(std::string_view head);

// The form's name as --format spells it.
std::string_view SourceFormatName(SourceFormat format);

}  // namespace besedka
