// Reading a file whole, the one way every part of the program does it: only a regular file
// counts (a folder, or a FIFO planted under the name, is refused at once, never waited on), and
// a failure to open or to read is a failure, never an empty content.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "io/FileStamp.h"

namespace besedka {

// Hands the whole content to `sink` in order, in pieces of about a megabyte read into one reused
// buffer, so that a large file costs no buffer of its own size. The stamp is the opened file's,
// taken before the first read. Empty when the file cannot be opened or read, is not a regular
// file, or holds more than `limit` bytes (reading stops at the piece that goes past it, so the
// sink may have had some of the content).
std::optional<FileStamp> ReadWholeFile(const std::filesystem::path& path,
                                       const std::function<void(std::string_view)>& sink,
                                       std::size_t limit = std::numeric_limits<std::size_t>::max());

// The whole content as bytes. Throws FileError::CannotOpen(path) where ReadWholeFile gives
// nothing.
std::string ReadFileBytes(const std::filesystem::path& path,
                          std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace besedka
