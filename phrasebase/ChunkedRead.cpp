/*
 * Splits a storage-form file into stretches, parses them in parallel and joins their entries and
 * keys in file order. ReadStorageFormFile() picks between one reader on the calling thread and
 * ReadInStretches(), which runs ReadStretches() and then Join(). The parallel pass only guesses
 * that each cut falls between two entries; Join() checks each guess against the reader before it
 * and parses again where it was wrong. Source gives both passes the same bytes, from a file or
 * from memory.
 */
#include "phrasebase/ChunkedRead.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "io/Descriptor.h"
#include "io/FileError.h"
#include "phrasebase/StorageForm.h"

namespace besedka {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::size_t kSeekBlock = std::size_t{64} << 10;

// The open file (or bytes in memory), read at any place from any thread.
class Source {
 public:
  Source(const std::filesystem::path& path, const Descriptor& file, std::size_t size)
      : path_(&path), file_(&file), size_(size) {}
  explicit Source(std::string_view bytes) : memory_(bytes), size_(bytes.size()) {}

  std::size_t size() const { return size_; }

  // Up to `length` bytes from `offset`; fewer where the file ended sooner.
  std::size_t ReadAt(std::size_t offset, char* into, std::size_t length) const {
    if (file_ == nullptr) {
      // Clamped because substr() throws for a start past the end; an offset there gives an empty
      // piece instead.
      const std::string_view piece = memory_.substr(std::min(offset, size_), length);
      std::copy(piece.begin(), piece.end(), into);
      return piece.size();
    }
    std::size_t got = 0;
    while (got < length) {
      // pread() takes its own offset and leaves the descriptor's position alone, so threads can
      // share one descriptor. It may return less than asked for, hence the loop.
      const ssize_t n =
          ::pread(file_->get(), into + got, length - got, static_cast<off_t>(offset + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileError::CannotOpen(*path_, FileError::LastSystemError());
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    return got;
  }

  // The place right after the first line feed at `from` or later; the size when there is none.
  std::size_t CutAfter(std::size_t from) const {
    std::unique_ptr<char[]> block(new char[kSeekBlock]);
    while (from < size_) {
      const std::size_t got = ReadAt(from, block.get(), std::min(kSeekBlock, size_ - from));
      if (got == 0) break;
      const std::string_view piece(block.get(), got);
      const std::size_t at = piece.find('\n');
      if (at != std::string_view::npos) return from + at + 1;
      from += got;
    }
    return size_;
  }

  // Feeds the bytes from `begin` up to `end` to `reader`.
  void Feed(StorageFormReader& reader, std::size_t begin, std::size_t end, char* block) const {
    while (begin < end) {
      const std::size_t got = ReadAt(begin, block, std::min(kBlock, end - begin));
      if (got == 0) break;
      reader.Feed(std::string_view(block, got));
      begin += got;
    }
  }

 private:
  const std::filesystem::path* path_ = nullptr;
  const Descriptor* file_ = nullptr;
  std::string_view memory_;
  std::size_t size_;
};

// Filled by one thread and read by Join() only after the threads have ended, so it has no lock.
// keys[i] belongs to entries[i].
struct Stretch {
  std::size_t begin = 0;
  std::size_t end = 0;
  StorageFormReader reader;
  std::vector<std::string> entries;
  std::vector<StoreIndex::LineKeys> keys;
};

void KeyLines(const std::vector<std::string>& lines, std::vector<StoreIndex::LineKeys>& keys) {
  keys.reserve(keys.size() + lines.size());
  for (const std::string& line : lines) keys.push_back(StoreIndex::KeysOf(line));
}

// Reads each stretch with a reader that starts between two entries (the first one from the start
// of the file), on `threads` threads.
void ReadStretches(const Source& source, std::vector<Stretch>& stretches, bool rtf,
                   unsigned threads) {
  const std::size_t count = stretches.size();
  std::atomic<std::size_t> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  const auto work = [&] {
    try {
      std::unique_ptr<char[]> block(new char[kBlock]);
      // Each index goes to exactly one thread, whichever is free next, so a slow stretch does not
      // hold up the others.
      for (std::size_t k; (k = next.fetch_add(1)) < count;) {
        Stretch& stretch = stretches[k];
        const std::size_t nominal = source.size() * k / count;
        const std::size_t nominal_end = source.size() * (k + 1) / count;
        // Neighbours work out their shared border from the same nominal place, so they meet
        // without gap or overlap. With 300 bytes in three stretches the nominal borders are 100
        // and 200; if the first line feed from 100 on is at 250, both cuts become 251 and the
        // middle stretch is empty.
        stretch.begin = k == 0 ? 0 : source.CutAfter(nominal);
        stretch.end = k + 1 == count ? source.size() : source.CutAfter(nominal_end);
        if (k > 0) stretch.reader = StorageFormReader::BetweenEntries(rtf);
        source.Feed(stretch.reader, stretch.begin, stretch.end, block.get());
        stretch.entries = stretch.reader.TakeEntries();
        KeyLines(stretch.entries, stretch.keys);
      }
    } catch (...) {
      const std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::current_exception();
      // Leaves no index to hand out, so the other threads stop after the stretch they are on. Only
      // the first failure is kept.
      next = count;
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
  work();
  // The helpers use this function's locals by reference, so all must have ended before it returns
  // or throws.
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

template <typename T>
void MoveAppend(std::vector<T>& to, std::vector<T>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  from.clear();
}

// Joins the stretches in order. A stretch read from a wrong start is read again by the reader
// that really stands before it.
ChunkedRead Join(const Source& source, std::vector<Stretch>& stretches, bool rtf) {
  ChunkedRead read;
  std::size_t total = 0;
  for (const Stretch& stretch : stretches) total += stretch.entries.size();
  // One more than counted, for an entry that only Finish() gives.
  read.entries.reserve(total + 1);
  read.keys.reserve(total + 1);
  // The reader that has truly parsed everything before the stretch at hand; its state decides
  // whether that stretch's guess holds.
  StorageFormReader* actual = &stretches.front().reader;
  MoveAppend(read.entries, stretches.front().entries);
  MoveAppend(read.keys, stretches.front().keys);
  std::unique_ptr<char[]> block;
  for (std::size_t k = 1; k < stretches.size(); ++k) {
    Stretch& stretch = stretches[k];
    // The guess held: the stretch's lines are taken as they are, and its reader becomes the one to
    // judge the next stretch by.
    if (actual->StandsBetweenEntries(rtf)) {
      MoveAppend(read.entries, stretch.entries);
      MoveAppend(read.keys, stretch.keys);
      actual = &stretch.reader;
      continue;
    }
    if (!block) block.reset(new char[kBlock]);
    // The guess failed, so this stretch's own lines are left unused and the earlier reader goes on
    // through its bytes. If stretch 1 ends inside an entry, its reader also parses stretch 2;
    // should it then stand between entries, stretch 3 is taken as already read.
    source.Feed(*actual, stretch.begin, std::max(stretch.begin, stretch.end), block.get());
    std::vector<std::string> again = actual->TakeEntries();
    // Keyed before the move below, which empties these strings.
    KeyLines(again, read.keys);
    MoveAppend(read.entries, again);
  }
  std::vector<std::string> rest = actual->Finish();
  KeyLines(rest, read.keys);
  MoveAppend(read.entries, rest);
  read.whole = actual->Whole();
  return read;
}

ChunkedRead ReadInStretches(const Source& source, std::size_t stretch_bytes, unsigned threads) {
  char head[64];
  const std::size_t head_size = source.ReadAt(0, head, sizeof head);
  // Settled once from the head, since a reader that starts further on does not see how the file
  // begins.
  const bool rtf = StorageFormReader::IsRtf(std::string_view(head, head_size));
  // Rounded up: 20 MiB in stretches of 8 MiB gives three. Empty input still gets one, as Join()
  // relies on a first stretch.
  std::vector<Stretch> stretches(
      std::max<std::size_t>(1, (source.size() + stretch_bytes - 1) / stretch_bytes));
  ReadStretches(source, stretches, rtf, threads);
  return Join(source, stretches, rtf);
}

}  // namespace

unsigned ReadThreads(const ChunkedReadOptions& options) {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  return std::min(options.threads != 0 ? options.threads : machine,
                  ChunkedReadOptions::kMostThreads);
}

ChunkedRead ReadStorageFormBytes(std::string_view bytes, const ChunkedReadOptions& options) {
  return ReadInStretches(Source(bytes), std::max<std::size_t>(options.stretch_bytes, 1),
                         std::max(2u, ReadThreads(options)));
}

ChunkedRead ReadStorageFormFile(const std::filesystem::path& path, std::vector<std::string>&& reuse,
                                const ChunkedReadOptions& options) {
  const unsigned threads = ReadThreads(options);
  const std::size_t stretch_bytes = std::max<std::size_t>(options.stretch_bytes, 1);
  // Only to choose the way: the file read is the one opened below.
  const std::optional<FileStamp> now = StampOf(path);
  // Halving the size avoids the overflow that doubling a huge stretch_bytes could bring. At the
  // default 8 MiB, a file one byte short of 16 MiB is read here and one of exactly 16 MiB in
  // stretches.
  if (threads < 2 || !now || static_cast<std::uint64_t>(now->size) / 2 < stretch_bytes) {
    ChunkedRead read;
    StorageFormReader reader;
    reader.Reuse(std::move(reuse));
    read.stamp = ReadWholeFile(path, [&reader](std::string_view piece) { reader.Feed(piece); });
    read.entries = reader.Finish();
    read.whole = reader.Whole();
    return read;
  }
  struct stat info {};
  const Descriptor file = OpenToRead(path, SIZE_MAX, ReadFrom::kRegularFile, info);
  // Size and stamp both come from the opened file's own stat, so bytes appended later are neither
  // read nor covered by the stamp.
  const auto size = static_cast<std::size_t>(info.st_size);
  const Source source(path, file, size);
  ChunkedRead read = ReadInStretches(source, stretch_bytes, threads);
  read.stamp = StampFromStat(info);
  read.unused = std::move(reuse);
  return read;
}

}  // namespace besedka
