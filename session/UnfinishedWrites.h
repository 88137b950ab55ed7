// The first thing every start does with a working folder, before anything reads its Base: a
// write of several files that a killed run left half renamed is finished, dead runs' temporary
// files are removed, and the journals a killed chat left beside the store and the fallback files
// are folded into them. The
// finishing needs the folder to itself, so it is done under the tool's lock (BaseLock); while a
// chat or a run of the tool holds the lock, that one did it when it started.
#pragma once

#include "phrasebase/WorkFolder.h"

namespace besedka {

// Throws FileError when a write cannot be finished (the lock file or a commit record cannot be
// opened, a rename is refused): the start reports it and reads nothing.
// `fold_journal` false leaves the store's journal for the caller (the tool, whose commands fold
// it under their own lock or read it as it is).
void FinishUnfinishedWrites(const WorkFolder& folder, bool fold_journal = true);

// For a holder of the folder's exclusive lock, before it reads or rewrites the phrase files as
// files: the journals beside the store and the fallback files go into them. One naming another file
// is left for `besedka base check` to report. Throws FileError.
void FoldStoreJournal(const WorkFolder& folder);

}  // namespace besedka
