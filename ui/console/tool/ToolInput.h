// The text files handed to the phrase store tool (`train FILE`, `base import FILE`), read as a
// stream one line at a time, so that a pipe is taken as it comes and an endless or binary input
// costs no more memory than one line. Each line is UTF-8 when it is valid UTF-8, else code page
// 1251, in which most Russian text files from Windows are stored; a NUL byte is no text at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "io/Descriptor.h"
#include "ui/console/OptionTable.h"

namespace besedka {

enum class InputEncoding { kDetect, kUtf8, kCp1251 };

// The value of --encoding: "utf-8" (or "utf8") and "cp1251"; empty for anything else.
std::optional<InputEncoding> ParseEncoding(std::string_view value);

// --encoding, which the commands that read a text file (train, base import) share.
extern const Option kEncodingOption;
// What --encoding said, or kDetect when it was not given.
InputEncoding EncodingOf(const Parsed& parsed);

// The longest line `base import` takes: far more than any record the chat makes.
inline constexpr std::size_t kLongestImportLine = 64 * 1024;

// A NUL byte met in the input: it is a binary file, not text.
class BinaryInput : public std::runtime_error {
 public:
  BinaryInput(const std::string& file, std::size_t line);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

struct InputLine {
  std::size_t number = 0;  // from 1
  std::string utf8;        // without its break ("\n" or "\r\n"); empty when too long
  bool too_long = false;   // held more than the source's longest line; its bytes were dropped
};

class LineSource {
 public:
  // Opens `file`: a regular file, a pipe or a device. Throws FileError::CannotOpen.
  LineSource(const std::filesystem::path& file, InputEncoding encoding, std::size_t longest_line);

  // The next line; false at the end of the input. A byte order mark at the start is not text; a
  // last line without a break counts. Throws BinaryInput at the first NUL byte, and
  // FileError::CannotOpen when reading fails.
  bool Next(InputLine& line);

  // Lines whose bytes beyond ASCII were read as code page 1251.
  std::size_t cp1251_lines() const { return cp1251_lines_; }
  // The lines read so far.
  std::size_t lines() const { return lines_; }
  // Whether the input is a regular file, which can be read again from its start.
  bool regular_file() const { return regular_; }

  // The first bytes of the input, read without taking them (a pipe's too): what a reader of a
  // given form recognises it by. Empty for an empty input. Only before the first Next().
  std::string_view Head();
  // How the lines after this are read: a form of its own (JSON) may need other limits.
  void set_encoding(InputEncoding encoding) { encoding_ = encoding; }
  void set_longest_line(std::size_t longest_line) { longest_line_ = longest_line; }

 private:
  // Reads the next piece into the buffer; false at the end of the input.
  bool Fill();
  void Decode(std::string& bytes);

  std::filesystem::path path_;
  InputEncoding encoding_;
  std::size_t longest_line_;
  Descriptor file_;
  bool regular_ = false;
  std::string buffer_;
  std::size_t at_ = 0;  // the first byte of the buffer not yet taken
  bool ended_ = false;
  std::size_t lines_ = 0;
  std::size_t cp1251_lines_ = 0;
};

// The note the summaries add for the lines read as code page 1251: "3 lines read as code page
// 1251".
std::string ReadAsCp1251Note(std::size_t lines);

// The one line that refuses a binary file.
std::string BinaryFileMessage(const std::string& file, std::size_t line);

}  // namespace besedka
