// Reading a file whole, in pieces, and knowing exactly which file was read: the stamp (device,
// inode, size, modification and status-change times) that tells a later look at the path whether
// it still names the same content.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace besedka {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool fine_grained = false;  // the file system keeps timestamps finer than a second
  bool operator==(const FileStamp&) const = default;
};

FileStamp StampFromStat(const struct stat& info);
// What stat says of the file now; empty when it does not exist or cannot be looked at.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Hands the whole content to `sink` in order, in pieces of about a megabyte read into one reused
// buffer, so that a large file costs no buffer of its own size. The stamp is the opened file's,
// taken before the first read. Empty when the file cannot be opened or read, or is a folder.
std::optional<FileStamp> ReadWholeFile(const std::filesystem::path& path,
                                       const std::function<void(std::string_view)>& sink);

}  // namespace besedka
