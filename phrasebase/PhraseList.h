// An ordered list of code page 1251 entries loaded whole from one file and written back whole:
// the form of every phrase file, the log, the transcript and the work lists. A list keeps no tie
// to its file: a caller that needs what is on disk now loads it again (PhraseStore does so for
// the phrase store, and only when the file changed).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {

class PhraseList {
 public:
  PhraseList() = default;
  explicit PhraseList(std::vector<std::string> entries) : entries_(std::move(entries)) {}

  // Replaces the content with the file's entries; throws FileError::CannotOpen.
  void Load(const std::filesystem::path& path);
  // Writes the whole list as RTF, atomically: a temporary file in the same folder, flushed, then
  // renamed over the old one. On failure the old file is untouched; throws FileError::CannotCreate.
  void Save(const std::filesystem::path& path) const;

  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry i; an index outside 0 .. Count() - 1 gives the empty string.
  const std::string& Get(int i) const;
  // Adds s as the last entry; an s that holds line breaks adds one entry per line.
  void Append(std::string_view s);
  // Deletes entry i (nothing when i is out of range); the later entries move up by one.
  void Remove(int i);
  void Clear() { entries_.clear(); }

  const std::vector<std::string>& entries() const { return entries_; }
  std::vector<std::string>& entries() { return entries_; }

 private:
  std::vector<std::string> entries_;
};

}  // namespace besedka
