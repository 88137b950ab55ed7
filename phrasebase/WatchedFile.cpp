#include "phrasebase/WatchedFile.h"

#include <string_view>

#include "io/FileError.h"
#include "phrasebase/StorageForm.h"

namespace besedka {

std::vector<std::string> WatchedFile::Read() {
  read_ = true;
  StorageFormReader reader;
  const std::optional<FileStamp> read =
      ReadWholeFile(path_, [&reader](std::string_view piece) { reader.Feed(piece); });
  if (!read) {
    stamp_ = StampOf(path_);
    throw FileError::CannotOpen(path_);
  }
  // The stamp of the very file that was read, taken before its first byte: a save made while
  // it was read is a new file and shows as a change.
  stamp_ = read;
  return reader.Finish();
}

bool WatchedFile::Changed() const { return !read_ || StampOf(path_) != stamp_; }

}  // namespace besedka
