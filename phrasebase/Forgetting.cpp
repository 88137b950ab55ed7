#include "phrasebase/Forgetting.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "io/WholeFile.h"
#include "phrasebase/BackedUpFile.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/ListJournal.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/Record.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreDamage.h"
#include "phrasebase/StoreJournal.h"

namespace besedka {
namespace {

// The record's line without the answers that `drop` picks (given each answer's number from 0
// and its text), each of which is added to `removals`. Text after the last ";" stays as it is.
template <typename Drop>
std::string WithoutAnswers(const Record& record, std::size_t index, const Drop& drop,
                           std::vector<Removal>& removals) {
  const std::string_view line = record.line;
  std::string rebuilt(line.substr(0, record.caret + 1));
  std::size_t number = 0;
  std::size_t start = record.caret + 1;
  for (std::size_t end; (end = line.find(';', start)) != std::string_view::npos;
       start = end + 1, ++number) {
    const std::string_view part = line.substr(start, end - start);
    if (drop(number, part)) {
      removals.push_back(
          {Removal::Kind::kAnswer, index + 1, std::string(part), std::string(record.key)});
      continue;
    }
    rebuilt += part;
    rebuilt += ';';
  }
  rebuilt += line.substr(start);
  return rebuilt;
}

}  // namespace

std::vector<Removal> ForgetInStore(std::vector<std::string>& entries, std::string_view answer,
                                   std::string_view key) {
  std::vector<Removal> removals;
  std::vector<std::string> kept;
  kept.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string& line = entries[i];
    const std::optional<Record> record = i == 0 ? std::nullopt : ParseRecord(line);
    if (!record) {
      kept.push_back(std::move(line));
      continue;
    }
    if (record->key == key) {
      removals.push_back({Removal::Kind::kRecord, i + 1, line, std::string(record->key)});
      continue;
    }
    const std::size_t before = removals.size();
    std::string rebuilt = WithoutAnswers(
        *record, i, [&](std::size_t, std::string_view part) { return part == answer; }, removals);
    kept.push_back(removals.size() > before ? std::move(rebuilt) : std::move(line));
  }
  entries = std::move(kept);
  return removals;
}

std::vector<Removal> ForgetInFlatFile(std::vector<std::string>& entries, std::string_view text) {
  std::vector<Removal> removals;
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == text) {
      removals.push_back({Removal::Kind::kEntry, i + 1, entries[i], {}});
    } else {
      kept.push_back(std::move(entries[i]));
    }
  }
  entries = std::move(kept);
  return removals;
}

Removal ForgetAnswer(std::vector<std::string>& entries, std::size_t index, std::size_t answer) {
  const std::optional<Record> record =
      index == 0 || index >= entries.size() ? std::nullopt : ParseRecord(entries[index]);
  if (!record || answer >= record->Answers().size()) {
    throw std::out_of_range("no such answer in the phrase store");
  }
  std::vector<Removal> removals;
  std::string rebuilt = WithoutAnswers(
      *record, index, [&](std::size_t number, std::string_view) { return number == answer; },
      removals);
  entries[index] = std::move(rebuilt);
  return std::move(removals.front());
}

Removal ForgetEntry(std::vector<std::string>& entries, std::size_t index, Removal::Kind kind) {
  if (index >= entries.size() || (kind == Removal::Kind::kRecord && index == 0)) {
    throw std::out_of_range("no such entry in the phrase file");
  }
  Removal removal{kind, index + 1, std::move(entries[index]), {}};
  if (kind == Removal::Kind::kRecord) {
    if (const std::optional<Record> record = ParseRecord(removal.text)) {
      removal.key = std::string(record->key);
    }
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
  return removal;
}

namespace {

// The store's file as it is now, for the backup: the store's own saves are finished and its
// journal folded in first, and the bytes are read again should another writer's file come in
// meanwhile. A journal that could not be folded (another copy's entries not read yet) is part
// of the store too: the backup then holds the lines as the store shows them.
std::string CurrentBytes(PhraseStore& store) {
  store.FinishSaving();
  store.FoldJournal();
  store.FinishSaving();
  std::string bytes;
  for (int attempt = 0; attempt < 3; ++attempt) {
    store.Current();
    const std::uint64_t reads = store.reads();
    if (std::filesystem::exists(JournalPathOf(store.path()))) {
      return WriteStorageForm(store.Current().Entries());
    }
    bytes = ReadFileBytes(store.path());
    store.Current();
    if (store.reads() == reads) break;
  }
  return bytes;
}

// Finds the file's line `line` in the store; if it is still `shown`, lets `change` change its
// place and saves the store at once with the backup.
template <typename Change>
bool ChangeStore(PhraseStore& store, std::size_t line, std::string_view shown,
                 const Change& change) {
  if (line == 0) throw std::out_of_range("no such record in the phrase store");
  std::string bytes = CurrentBytes(store);
  // Refused before the change, so that what is held still shows the file as it is.
  if (store.damage()) throw DamagedFileError(store.path(), *store.damage());
  const int place = store.PlaceOf(static_cast<int>(line));
  if (place <= 0 || store.Line(place) != shown) return false;
  change(place);
  FileBatch batch;
  QueueBackup(batch, store.path(), std::move(bytes));
  store.SaveNow(batch);
  return true;
}

}  // namespace

bool ForgetAnswerInStore(PhraseStore& store, std::size_t line, std::string_view shown,
                         std::size_t answer) {
  return ChangeStore(store, line, shown, [&](int place) {
    std::vector<std::string> entries{std::string(), std::string(shown)};
    ForgetAnswer(entries, 1, answer);
    store.Replace(place, std::move(entries[1]));
  });
}

bool ForgetRecordInStore(PhraseStore& store, std::size_t line, std::string_view shown) {
  return ChangeStore(store, line, shown, [&](int place) { store.Remove(place); });
}

bool ForgetEntryInFile(const std::filesystem::path& file, std::size_t index,
                       std::string_view shown) {
  // Read afresh and changed as read: a list read before another writer's change is never written.
  BackedUpFile read = BackedUpFile::Load(file);
  // Written back, a file cut short would lose for good what could not be read.
  if (const std::optional<FileDamage> damage = JudgeFlatFile(read.whole)) {
    throw DamagedFileError(file, *damage);
  }
  if (index >= read.entries.size() || read.entries[index] != shown) return false;
  ForgetEntry(read.entries, index, Removal::Kind::kEntry);
  read.Replace();
  // The journal's additions were read into the new file: the journal beside it, which names the
  // old one, holds nothing more.
  if (IsJournalledList(file)) FoldListJournal(file, true);
  return true;
}

}  // namespace besedka
