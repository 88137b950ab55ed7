#include "session/UnfinishedWrites.h"

#include <filesystem>
#include <optional>

#include "io/AtomicFile.h"
#include "io/UnfinishedCommits.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StoreJournal.h"
#include "session/BaseLock.h"

namespace besedka {

void FinishUnfinishedWrites(const WorkFolder& folder, bool fold_journal) {
  const std::filesystem::path base = folder.Resolve("Base");
  const std::filesystem::path words = folder.Resolve(files::kWords);
  const bool journal = fold_journal && std::filesystem::exists(JournalPathOf(words));
  if (HasUnfinishedCommits(base) || journal) {
    BaseLock::Holder holder = BaseLock::Holder::kTool;
    pid_t pid = 0;
    // Held only for the finishing; the start then takes the lock it runs under.
    const std::optional<BaseLock> lock = BaseLock::TryTakeExclusive(folder, &holder, &pid);
    if (lock) FinishUnfinishedCommits(base);
    // A journal with nobody else on the folder is what a killed chat left: its changes go into
    // the store, so that every reader of the file alone sees them. One naming another file is
    // left for `besedka base check` to report.
    if (lock && journal) FoldStoreJournal(folder);
  }
  // Temporaries a record still names are left for the start that finishes it.
  RemoveDeadTemporaries(base);
}

void FoldStoreJournal(const WorkFolder& folder) {
  const std::filesystem::path words = folder.Resolve(files::kWords);
  if (std::filesystem::exists(words)) FoldJournalInto(words, false);
}

}  // namespace besedka
