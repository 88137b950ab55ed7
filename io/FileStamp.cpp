/*
 * Condenses a stat result into a FileStamp, with both times as single nanosecond counts: 2 s and 5
 * ns become 2000000005.
 */
#include "io/FileStamp.h"

#include <ctime>

namespace besedka {
namespace {

std::int64_t Nanos(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

FileStamp StampFromStat(const struct stat& info) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modified_ns = Nanos(info.st_mtim);
  stamp.changed_ns = Nanos(info.st_ctim);
  // A nonzero nanosecond part proves fine timestamps; if both times fall on a whole second, this
  // stays false.
  stamp.fine_grained = info.st_mtim.tv_nsec != 0 || info.st_ctim.tv_nsec != 0;
  return stamp;
}

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampFromStat(info);
}

}  // namespace besedka
