#include "session/UnfinishedWrites.h"

#include <filesystem>
#include <optional>
#include <string_view>

#include "io/AtomicFile.h"
#include "io/UnfinishedCommits.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StoreJournal.h"
#include "session/BaseLock.h"

namespace besedka {

void FinishUnfinishedWrites(const WorkFolder& folder, bool fold_journal) {
  const std::filesystem::path base = folder.Resolve("Base");
  bool journal = false;
  for (const std::string_view name :
       {files::kWords, files::kQuestionReplies, files::kStatementReplies}) {
    journal = journal || std::filesystem::exists(JournalPathOf(folder.Resolve(name)));
  }
  journal = journal && fold_journal;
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
  for (const std::string_view name :
       {files::kWords, files::kQuestionReplies, files::kStatementReplies}) {
    const std::filesystem::path file = folder.Resolve(name);
    if (std::filesystem::exists(file)) FoldJournalInto(file, false);
  }
}

}  // namespace besedka
