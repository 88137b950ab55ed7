#include "phrasebase/WatchedFile.h"

#include <string_view>

#include "io/FileError.h"
#include "phrasebase/ListJournal.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreJournal.h"

namespace besedka {

std::vector<std::string> WatchedFile::Read() {
  read_ = true;
  if (IsJournalledList(path_)) {
    // Stamped before the read: a change made meanwhile shows as a change next time.
    journal_stamp_ = StampOf(JournalPathOf(path_));
    stamp_ = StampOf(path_);
    bool whole = true;
    return ReadListWithJournal(path_, whole);
  }
  StorageFormReader reader;
  std::optional<FileStamp> read;
  try {
    read = ReadWholeFile(path_, [&reader](std::string_view piece) { reader.Feed(piece); });
  } catch (const FileError&) {
    stamp_ = StampOf(path_);
    throw;
  }
  // The stamp of the very file that was read, taken before its first byte: a save made while
  // it was read is a new file and shows as a change.
  stamp_ = read;
  return reader.Finish();
}

void WatchedFile::Accept() {
  read_ = true;
  stamp_ = StampOf(path_);
  journal_stamp_ = StampOf(JournalPathOf(path_));
}

bool WatchedFile::Changed() const {
  return !read_ || StampOf(path_) != stamp_ ||
         (IsJournalledList(path_) && StampOf(JournalPathOf(path_)) != journal_stamp_);
}

}  // namespace besedka
