/*
 * Builds small Base folders for tests and reads phrase files back in the form the tests compare.
 * Writing goes through the TempFolder under Base/; reading yields code page 1251 entries, which
 * Utf8Entries converts one by one for comparison with UTF-8 literals.
 */
#include "support/BaseFolder.h"

#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/StoreJournal.h"
#include "text/Cp1251.h"

namespace besedka::testing {

std::vector<std::string> Utf8Entries(const std::vector<std::string>& cp1251) {
  std::vector<std::string> lines;
  lines.reserve(cp1251.size());
  for (const std::string& entry : cp1251) lines.push_back(Cp1251ToUtf8(entry));
  return lines;
}

std::vector<std::string> ReadEntriesUtf8(const std::filesystem::path& file) {
  return Utf8Entries(ReadEntries(file));
}

std::vector<std::string> ReadEntries(const std::filesystem::path& file) {
  // Beside its journal a file holds only what its last rewrite left: read both, as a store does.
  if (std::filesystem::exists(JournalPathOf(file))) {
    // The entries are returned by value, so they outlive this store, which is gone when the
    // function returns.
    PhraseStore store(file);
    return store.Current().Entries();
  }
  PhraseList list;
  list.Load(file);
  // The list is about to be destroyed, so its vector is moved out instead of copied.
  return std::move(list.entries());
}

void WriteBaseFile(const TempFolder& folder, const std::string& name,
                   const std::vector<std::string>& utf8_lines) {
  folder.WritePlainLines("Base/" + name, utf8_lines);
}

void WriteSmallBase(const TempFolder& folder) {
  // The store gets its header line and no phrases.
  WriteBaseFile(folder, "Words.Dat", {"Phrases"});
  WriteBaseFile(folder, "W1.Dat", {"Не знаю.", "А ты?"});
  WriteBaseFile(folder, "W2.Dat", {"Понятно.", "Как дела?"});
  WriteBaseFile(folder, "Povtor.Dat", {"Ты повторяешься."});
  WriteBaseFile(folder, "X.Dat", {"Не груби."});
  WriteBaseFile(folder, "BigString.Dat", {"Слишком длинно."});
  WriteBaseFile(folder, "Pause.Dat", {"Помолчим?"});
}

}  // namespace besedka::testing
