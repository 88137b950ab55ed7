// The text files handed to the phrase store tool (`train FILE`, `base import FILE`): UTF-8 as a
// rule, but a file that is not valid UTF-8 is taken as code page 1251, in which most Russian
// text files from Windows are stored; a file holding NUL bytes is no text at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/console/OptionTable.h"

namespace besedka {

enum class InputEncoding { kDetect, kUtf8, kCp1251 };

// The value of --encoding: "utf-8" (or "utf8") and "cp1251"; empty for anything else.
std::optional<InputEncoding> ParseEncoding(std::string_view value);

// --encoding, which the commands that read a text file (train, base import) share.
extern const Option kEncodingOption;
// What --encoding said, or kDetect when it was not given.
InputEncoding EncodingOf(const Parsed& parsed);

struct InputText {
  std::string utf8;
  bool read_as_cp1251 = false;
};

// Whether the bytes hold a NUL byte, which no text file does.
bool LooksBinary(std::string_view bytes);

// The file's text in UTF-8: as it is when it is UTF-8 (or --encoding utf-8 says so), else
// converted from code page 1251.
InputText DecodeInput(std::string bytes, InputEncoding encoding);

// The note the summaries add for a file read as code page 1251 (for Tr).
extern const char* const kReadAsCp1251;

// The one line that refuses a binary file.
std::string BinaryFileMessage(const std::string& file);

}  // namespace besedka
