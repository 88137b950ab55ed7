// The storage form of every phrase file and the log: read as an RTF document (its paragraphs are
// the entries, formatting dropped) or as plain text (lines ending in CR LF, LF or CR); always
// written as RTF that declares code page 1251, one paragraph per entry. Entries are code page
// 1251 bytes. A line break at the very end adds no empty entry; an empty file is an empty list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {

// Never fails and never recurses on the input: malformed RTF still gives some list of entries.
std::vector<std::string> ReadStorageForm(std::string_view file_bytes);

std::string WriteStorageForm(const std::vector<std::string>& entries);

// The same bytes handed to `sink` in order, in pieces of about a megabyte from one reused buffer,
// so that writing a large file needs no buffer of the file's size.
void WriteStorageForm(const std::vector<std::string>& entries,
                      const std::function<void(std::string_view)>& sink);
// The same for the entries whose place in `skip` is false: a store whose taken-out lines still
// hold their places writes only the lines the file keeps. `skip` is as long as `entries`.
void WriteStorageForm(const std::vector<std::string>& entries, const std::vector<bool>& skip,
                      const std::function<void(std::string_view)>& sink);

// Reads the storage form from pieces fed in file order, however the file was cut: Finish() gives
// what ReadStorageForm gives for all the pieces joined. Only the unfinished last line of each
// piece is held back, so a large file is read without a copy of it.
class StorageFormReader {
 public:
  StorageFormReader();
  ~StorageFormReader();
  StorageFormReader(StorageFormReader&&) noexcept;
  StorageFormReader& operator=(StorageFormReader&&) noexcept;

  // The strings of a list that the one read replaces, filled again rather than freed and made
  // anew: reading a store over its previous version then allocates almost nothing.
  void Reuse(std::vector<std::string>&& old);
  void Feed(std::string_view piece);
  std::vector<std::string> Finish();
  // After Finish(): whether the file ended where its form ends. Plain text always does; RTF only
  // once its document group has closed, so a file cut short (a torn copy, a damaged archive)
  // tells itself apart from a whole one although the entries read are the same. A file that is
  // no more than the first bytes of "{\rtf" was cut short too.
  bool Whole() const;

  // For reading one file in stretches on several threads (ChunkedRead.h). A reader of a stretch
  // that begins right after a line feed between two entries: in an RTF document's body with
  // nothing held over, or between two lines of plain text.
  static StorageFormReader BetweenEntries(bool rtf);
  // Whether this reader, fed up to a line feed, stands where BetweenEntries(rtf) starts, so that
  // the rest of the file reads from here as it would from there.
  bool StandsBetweenEntries(bool rtf) const;
  // The entries read so far, handed over; the reading goes on into an empty list.
  std::vector<std::string> TakeEntries();
  // Whether a file that begins with `head` is read as RTF.
  static bool IsRtf(std::string_view head);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace besedka
