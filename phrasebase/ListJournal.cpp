#include "phrasebase/ListJournal.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "io/FileError.h"
#include "io/FileStamp.h"
#include "io/WholeFile.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/RecordGrammar.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreDamage.h"
#include "phrasebase/StoreJournal.h"

namespace besedka {
namespace {

// As for the phrase store: a rewrite costs a turn no more than a few times its own entries.
constexpr std::int64_t kJournalFloor = 1 << 20;

bool JournalTooLarge(std::int64_t journal, std::int64_t file) {
  return journal > std::max(kJournalFloor, file / 4);
}

struct ReadList {
  FileStamp stamp;
  std::vector<std::string> entries;
  bool whole = true;
};

ReadList ReadFileAlone(const std::filesystem::path& file) {
  StorageFormReader reader;
  ReadList read;
  read.stamp = ReadWholeFile(file, [&reader](std::string_view piece) { reader.Feed(piece); });
  read.entries = reader.Finish();
  read.whole = reader.Whole();
  return read;
}

void ApplyRecords(const std::vector<JournalRecord>& records, std::vector<std::string>& entries) {
  PhraseList list(std::move(entries));
  for (const JournalRecord& record : records) {
    // A line no writer of this program makes is left out, as a torn one is.
    if (record.entry.kind == JournalEntry::Kind::kAppend && !HoldsControlByte(record.entry.text)) {
      list.Append(record.entry.text);
    }
  }
  entries = std::move(list.entries());
}

// Under the journal's lock: the file rewritten with every entry of its journal, and the journal
// removed. A file cut short, or one the journal does not name, is left as it is.
bool FoldUnder(JournalLock& lock, const std::filesystem::path& file) {
  ReadList read = ReadFileAlone(file);
  if (JudgeFlatFile(read.whole)) return false;
  const JournalRead journal = lock.Read(read.stamp, 0);
  if (!journal.names_store) return false;
  ApplyRecords(journal.records, read.entries);
  PhraseList(std::move(read.entries)).Save(file);
  lock.Remove();
  return true;
}

JournalState StateUnder(JournalLock& lock, const std::filesystem::path& file) {
  const std::optional<FileStamp> stamp = StampOf(file);
  if (!stamp) throw FileError::CannotOpen(file, FileError::LastSystemError());
  if (!lock.Names(*stamp)) return lock.size() == 0 ? JournalState::kNone : JournalState::kMismatch;
  return lock.HoldsEntries() ? JournalState::kPending : JournalState::kNone;
}

bool JournalExists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::exists(JournalPathOf(file), error);
}

}  // namespace

void AppendListJournal(const std::filesystem::path& file, std::uint64_t writer,
                       const std::vector<std::string>& phrases) {
  std::vector<JournalEntry> entries;
  entries.reserve(phrases.size());
  for (const std::string& phrase : phrases) {
    entries.push_back({JournalEntry::Kind::kAppend, 0, phrase, {}});
  }
  const std::string save = EncodeJournalSave(writer, entries);
  try {
    JournalLock lock(file);
    const std::optional<FileStamp> stamp = StampOf(file);
    if (!stamp) {
      const std::error_code cause = FileError::LastSystemError();
      if (!lock.HoldsEntries()) lock.Remove();
      throw FileError::CannotCreate(file, cause);
    }
    try {
      // A journal naming another file (one replaced since) is emptied: none of it belongs here.
      lock.Adopt(*stamp);
      lock.Append(save);
    } catch (const FileError&) {
      // A failed first save (a full disk) leaves no empty journal behind.
      try {
        if (!lock.HoldsEntries()) lock.Remove();
      } catch (const FileError&) {
      }
      throw;
    }
    if (JournalTooLarge(lock.size(), stamp->size)) FoldUnder(lock, file);
  } catch (const FileError& error) {
    // The file and its journal are one content to the user: a failure names the phrase file.
    if (error.path() == file) throw;
    throw FileError::CannotCreate(file, error.cause());
  }
}

std::vector<std::string> ReadListWithJournal(const std::filesystem::path& file, bool& whole) {
  ReadList read = ReadFileAlone(file);
  whole = read.whole;
  if (!JournalExists(file)) return std::move(read.entries);
  JournalLock lock(file);
  // The file may have been rewritten between the read and the lock: read it again under it.
  if (StampOf(file) != read.stamp) {
    read = ReadFileAlone(file);
    whole = read.whole;
  }
  const JournalRead journal = lock.Read(read.stamp, 0);
  if (journal.names_store) ApplyRecords(journal.records, read.entries);
  return std::move(read.entries);
}

std::string ReadListBytes(const std::filesystem::path& file) {
  if (!JournalExists(file)) return ReadFileBytes(file);
  bool whole = true;
  std::vector<std::string> entries = ReadListWithJournal(file, whole);
  // A damaged file is shown as it is, so that its damage is seen.
  if (!whole) return ReadFileBytes(file);
  return WriteStorageForm(entries);
}

JournalState FoldListJournal(const std::filesystem::path& file, bool drop_mismatch) {
  if (!JournalExists(file)) return JournalState::kNone;
  JournalLock lock(file);
  const JournalState state = StateUnder(lock, file);
  switch (state) {
    case JournalState::kNone:
      lock.Remove();
      break;
    case JournalState::kMismatch:
      if (drop_mismatch) lock.Remove();
      break;
    case JournalState::kPending:
      FoldUnder(lock, file);
      break;
  }
  return state;
}

bool IsJournalledList(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  const auto same = [&name](std::string_view other) {
    return name.size() == other.size() &&
           std::equal(name.begin(), name.end(), other.begin(),
                      [](char a, char b) { return (a | 0x20) == (b | 0x20); });
  };
  return same("W1.Dat") || same("W2.Dat");
}

}  // namespace besedka
