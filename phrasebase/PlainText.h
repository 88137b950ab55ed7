// A plain text file read the way a multi-line text box loads one: code page 1251 bytes, split
// into lines at CR LF, LF or CR, with no RTF reading. The About window's history text comes in
// this way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {

// The lines of the bytes, without their breaks. A break at the very end adds no empty line; an
// empty text has no line.
std::vector<std::string> PlainTextLines(std::string_view bytes);

// Reads a regular file whole and returns its lines. Throws FileError::CannotOpen when the file is
// missing, unreadable or not a regular file (a FIFO under the name does not hang the reader).
std::vector<std::string> ReadPlainTextFile(const std::filesystem::path& path);

}  // namespace besedka
