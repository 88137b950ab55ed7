#include "phrasebase/PhraseStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "phrasebase/FileError.h"

namespace besedka {

namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

std::int64_t Nanos(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

std::int64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanos(now);
}

// How long after a change a stamp cannot tell a further change apart: the kernel stamps files
// from a clock that advances in ticks of a few milliseconds, and some file systems keep whole
// (or even two) seconds only.
std::int64_t RacyWindowNanos(bool fine_grained) {
  return fine_grained ? 100'000'000 : 3 * kNanosPerSecond;
}

}  // namespace

PhraseStore::PhraseStore(std::filesystem::path file) : path_(std::move(file)) {}

std::optional<PhraseStore::FileStamp> PhraseStore::StampOf(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modified_ns = Nanos(info.st_mtim);
  stamp.changed_ns = Nanos(info.st_ctim);
  stamp.fine_grained = info.st_mtim.tv_nsec != 0 || info.st_ctim.tv_nsec != 0;
  return stamp;
}

const PhraseList& PhraseStore::Current() {
  const std::optional<FileStamp> now = StampOf(path_);
  if (!now) {
    Forget();
    throw FileError::CannotOpen(path_);
  }
  if (stamp_ && !racy_ && *now == *stamp_) return list_;
  Reload();
  return list_;
}

void PhraseStore::Reload() {
  // The clock is read before the stat, so a change made after the stat is stamped no earlier
  // than this moment less one tick.
  const std::int64_t read_at = NowNanos();
  // Stamped before reading: a change between the two leaves a stamp that differs next time, so
  // the worst case is one needless reload, never a stale list.
  const std::optional<FileStamp> stamp = StampOf(path_);
  if (!stamp) {
    Forget();
    throw FileError::CannotOpen(path_);
  }
  PhraseList fresh;
  try {
    fresh.Load(path_);
  } catch (...) {
    Forget();
    throw;
  }
  list_ = std::move(fresh);
  stamp_ = stamp;
  const std::int64_t last_change = std::max(stamp->modified_ns, stamp->changed_ns);
  racy_ = last_change > read_at - RacyWindowNanos(stamp->fine_grained);
}

void PhraseStore::Save(const PhraseList& list) {
  list.Save(path_);
  // The file has just changed, so no stamp taken now could vouch for it (a rewrite by another
  // copy within the same clock tick would look the same); the next Current() reads it afresh.
  Forget();
}

void PhraseStore::Forget() {
  list_.Clear();
  stamp_.reset();
  racy_ = false;
}

}  // namespace besedka
