// Reading a file whole, the one way every part of the program does it: a folder is refused, a
// failure to open or to read is a failure, never an empty content, and the program's own files
// must be regular files (a FIFO planted under such a name is refused at once, never waited on).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

struct stat;

#include "io/Descriptor.h"
#include "io/FileStamp.h"

namespace besedka {

// What may be read besides a regular file.
enum class ReadFrom {
  kRegularFile,        // nothing else: the program's own files
  kRegularFileNoLink,  // nor a symbolic link under the name: a file others may plant one under
  kAnyStream,          // also a pipe or a device, read to its end: a file the user names as input
};

// Hands the whole content to `sink` in order, in pieces of about a megabyte read into one reused
// buffer, so that a large file costs no buffer of its own size. The stamp is the opened file's,
// taken before the first read. Throws FileError::CannotOpen(path) with the reason when the file
// cannot be opened or read, is not what `from` allows, or holds more than `limit` bytes (reading
// stops at the piece that goes past it, so the sink may have had some of the content).
FileStamp ReadWholeFile(const std::filesystem::path& path,
                        const std::function<void(std::string_view)>& sink,
                        std::size_t limit = std::numeric_limits<std::size_t>::max(),
                        ReadFrom from = ReadFrom::kRegularFile);

// The file opened as ReadWholeFile opens it, after the same checks, with what fstat said of it
// in `info`; throws as ReadWholeFile does.
Descriptor OpenToRead(const std::filesystem::path& path, std::size_t limit, ReadFrom from,
                      struct stat& info);

// The whole content as bytes. Throws FileError::CannotOpen(path) as ReadWholeFile does.
std::string ReadFileBytes(const std::filesystem::path& path,
                          std::size_t limit = std::numeric_limits<std::size_t>::max(),
                          ReadFrom from = ReadFrom::kRegularFile);

}  // namespace besedka
