// Replacing a file whole so that a reader never sees it torn or empty: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed over the old one.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace besedka {

// Writes `bytes` as the whole new content of `path`. A link is written through (the file it
// points to is replaced, the link stays); an existing file keeps its permissions, a new one gets
// `mode` less the umask. On any failure the old file is left as it was, the temporary file is
// removed, and FileError::CannotCreate(path) is thrown.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         mode_t mode = 0666);

}  // namespace besedka
