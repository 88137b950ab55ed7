// Reading a large phrase file on several threads. The file is cut after line feeds into
// stretches; each is read by a reader of its own that starts as if between two entries, and
// where that guess was wrong (the stretch before it ended inside an entry or a group) the
// stretch is read again on from where the one before really ended, so the entries are exactly
// those StorageFormReader gives. Each stretch's lines are keyed for the store's index as they are
// read (StoreIndex::LineKeys). A file smaller than two stretches is read on the calling thread
// alone.
// Threads: called from one thread (the store's reader), which waits for its readers; they only
// read the file and hand back their stretch's lines and keys.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "io/FileStamp.h"
#include "io/WholeFile.h"
#include "phrasebase/StoreIndex.h"

namespace besedka {

struct ChunkedReadOptions {
  std::size_t stretch_bytes = std::size_t{8} << 20;
  unsigned threads = 0;  // 0: as many as the machine has, at most kMostThreads
  static constexpr unsigned kMostThreads = 8;
};

// The threads a read with these options uses.
unsigned ReadThreads(const ChunkedReadOptions& options);

struct ChunkedRead {
  std::vector<std::string> entries;
  FileStamp stamp;
  // As StorageFormReader::Whole() says of the file.
  bool whole = true;
  // One per entry when the file was read on several threads; empty otherwise.
  std::vector<StoreIndex::LineKeys> keys;
  // The list handed in to be filled again, when this read did not use it.
  std::vector<std::string> unused;
};

// Reads `path` as ReadWholeFile and StorageFormReader do (the stamp the opened file's, taken
// before the first read) and throws as they do. `reuse` is a list the one read replaces, whose
// strings the reading on one thread fills again.
ChunkedRead ReadStorageFormFile(const std::filesystem::path& path,
                                std::vector<std::string>&& reuse = {},
                                const ChunkedReadOptions& options = {});

// The same over bytes in memory, always in stretches and on at least two threads (for tests).
ChunkedRead ReadStorageFormBytes(std::string_view bytes, const ChunkedReadOptions& options);

}  // namespace besedka
