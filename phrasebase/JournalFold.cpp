#include "phrasebase/JournalFold.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include "io/FileError.h"
#include "io/FileStamp.h"
#include "io/WholeFile.h"
#include "phrasebase/ListJournal.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreJournal.h"

namespace besedka {
namespace {

JournalState StateUnder(JournalLock& lock, const std::filesystem::path& file) {
  const std::optional<FileStamp> store = StampOf(file);
  if (!store) throw FileError::CannotOpen(file, FileError::LastSystemError());
  if (!lock.Names(*store)) return lock.size() == 0 ? JournalState::kNone : JournalState::kMismatch;
  return lock.HoldsEntries() ? JournalState::kPending : JournalState::kNone;
}

}  // namespace

std::string ReadStoreBytes(const std::filesystem::path& file) {
  if (IsJournalledList(file)) return ReadListBytes(file);
  if (InspectJournal(file) != JournalState::kPending) return ReadFileBytes(file);
  PhraseStore store(file);
  store.Current();
  // A damaged file is shown as it is, so that its damage is seen; no journal was meant for it.
  if (store.Damaged()) return ReadFileBytes(file);
  return WriteStorageForm(store.Entries());
}

JournalState InspectJournal(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(JournalPathOf(file), error)) return JournalState::kNone;
  JournalLock lock(file);
  return StateUnder(lock, file);
}

JournalState FoldJournalInto(const std::filesystem::path& file, bool drop_mismatch) {
  if (IsJournalledList(file)) return FoldListJournal(file, drop_mismatch);
  std::error_code error;
  if (!std::filesystem::exists(JournalPathOf(file), error)) return JournalState::kNone;
  JournalState state;
  {
    JournalLock lock(file);
    state = StateUnder(lock, file);
    if (state == JournalState::kNone || (state == JournalState::kMismatch && drop_mismatch)) {
      lock.Remove();
      return state;
    }
  }
  if (state == JournalState::kMismatch) return state;
  // The store reads the file with its journal and rewrites it under the journal's lock, taking
  // in what another copy appended meanwhile.
  PhraseStore store(file);
  store.Current();
  store.FoldJournal();
  return state;
}

}  // namespace besedka
