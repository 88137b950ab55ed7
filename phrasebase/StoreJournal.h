// The journal beside a phrase file ("Words.Jnl" beside "Words.Dat"): each change a turn makes is
// appended there, so that a turn writes what it changed and not the whole file, which is
// rewritten only now and then. Lines are code page 1251 bytes; the first names the file the
// journal applies to (its device, inode, size and modification time), so a journal left beside a
// newer or replaced file is recognised and never applied. Every line ends in a checksum, and the
// changes of one save end in a commit line: a save torn by a crash is dropped whole, as is a
// line the checksum refuses.
//
// Writers hold the journal's exclusive lock (flock) for an append, a reset and the rewrite of the
// file it names; readers take the shared lock without waiting, and try again at their next use
// when a writer holds it.
// Threads: any thread may call the functions (the background writer appends and folds, the
// store's owner reads; NewJournalWriter's count is atomic), and a JournalLock is used only by
// the thread that took it; the lock orders them across threads and processes alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/Descriptor.h"
#include "io/FileStamp.h"

namespace besedka {

// One change to the held lines. A place is the line's place in the writer's numbering; the line
// it named is carried too, so that a reader whose numbering differs finds the line by its text.
struct JournalEntry {
  enum class Kind : char { kAppend = '+', kRemove = '-', kReplace = '=' };
  Kind kind = Kind::kAppend;
  int place = 0;
  std::string text;         // the line appended, taken out, or replaced
  std::string replacement;  // kReplace: the line's new text
  bool operator==(const JournalEntry&) const = default;
};

// An entry as read back, with the writer that made it (an id each writer draws for itself).
struct JournalRecord {
  std::uint64_t writer = 0;
  JournalEntry entry;
};

// "NAME.Jnl" beside "NAME.Dat".
std::filesystem::path JournalPathOf(const std::filesystem::path& file);
// A fresh writer id, unlike any other process's or store's.
std::uint64_t NewJournalWriter();

// The bytes of one save: its entries, then the commit line that makes them count.
std::string EncodeJournalSave(std::uint64_t writer, const std::vector<JournalEntry>& entries);

// What a read of the journal from an offset found.
struct JournalRead {
  bool names_store = false;  // the header names the file the reader holds
  std::int64_t end = 0;      // just past the last commit line read
  std::vector<JournalRecord> records;
};

// Reads the journal of `file` from `offset` (0: from its header, which must name `store`).
// Empty when a writer holds the lock (read again later). A missing journal names no store.
std::optional<JournalRead> ReadJournal(const std::filesystem::path& file, const FileStamp& store,
                                       std::int64_t offset);

// The journal's exclusive lock, held while it is changed. Opening creates the journal (0600)
// and reopens it when another writer replaced it meanwhile. Throws FileError::CannotCreate.
class JournalLock {
 public:
  explicit JournalLock(const std::filesystem::path& file);
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;

  // Whether the journal names `store`.
  bool Names(const FileStamp& store) const;
  // The journal now names `store`; one that named another file (or nothing) is emptied first.
  // Returns whether it named `store` already.
  bool Adopt(const FileStamp& store);
  // Appends one save's bytes (EncodeJournalSave) and syncs them; a save torn by an earlier crash
  // at the end is cut off first.
  void Append(std::string_view save);
  // Empties the journal and names `store` in it, synced. Returns the journal's new size.
  std::int64_t Reset(const FileStamp& store);
  // Removes the journal, once the file it named has been rewritten with everything it held: a
  // folder left by a normal exit holds the phrase files alone. A crash before this leaves a
  // journal naming the old file, which no reader applies.
  void Remove();
  // Whether every line past `offset` is a whole line of `writer`'s: the journal then holds
  // nothing that a holder of everything up to `offset` with that id has not got.
  bool OnlyFrom(std::int64_t offset, std::uint64_t writer);
  // What ReadJournal() reads, through this lock.
  JournalRead Read(const FileStamp& store, std::int64_t offset);
  // The journal's size, and whether it holds anything past its header.
  std::int64_t size() const;
  bool HoldsEntries() const;

 private:
  std::string ReadFrom(std::int64_t offset) const;
  [[noreturn]] void Fail() const;

  std::filesystem::path path_;
  Descriptor fd_;
};

}  // namespace besedka
