// A phrase file that a window shows for as long as it is open: read whole (or shown from what
// the program holds of it), then watched, so that a save by another copy of the program (or by
// `besedka base`, or the window's own) is seen by one stat. Saves always put a new file in place,
// so a new save never passes for the old one. A fallback file is read with its journal, and an
// append to the journal is a change too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/WholeFile.h"

namespace besedka {

class WatchedFile {
 public:
  explicit WatchedFile(std::filesystem::path path) : path_(std::move(path)) {}

  const std::filesystem::path& path() const { return path_; }

  // The file's entries; throws FileError::CannotOpen. Either way Changed() compares against the
  // file as it is now, so a file that cannot be read is reported again only once it changes.
  std::vector<std::string> Read();

  // The file as it is now is taken as read (its content is shown from elsewhere): Changed()
  // compares against it.
  void Accept();

  // Whether the file on disk is no longer the one last read: saved again, made or removed.
  // True before the first Read().
  bool Changed() const;

 private:
  std::filesystem::path path_;
  bool read_ = false;
  std::optional<FileStamp> stamp_;  // empty: there was no file to read
  // A fallback file's journal (ListJournal.h) holds part of its content: its growth is a change.
  std::optional<FileStamp> journal_stamp_;
};

}  // namespace besedka
