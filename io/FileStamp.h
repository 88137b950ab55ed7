// Knowing exactly which file was read: the stamp (device, inode, size, modification and
// status-change times) that tells a later look at the path whether it still names that content.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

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

}  // namespace besedka
