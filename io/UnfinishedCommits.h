// What a start does about writes of several files that a killed run left half done: it finishes
// them before anything reads the folder, so the files are all new, or all old when the run died
// before its commit record was whole. Only a process that has the folder to itself may do it
// (another one's write in progress looks just the same).
#pragma once

#include <filesystem>

namespace besedka {

// Whether `folder` holds a commit record: a write to finish.
bool HasUnfinishedCommits(const std::filesystem::path& folder);

// For every commit record in `folder`: each temporary file it names that is still there is
// renamed over its file (one that is gone was renamed before the kill), then the record is
// removed. A torn record (its run died while writing it, before any rename) is removed and its
// temporary files are left to the sweep of dead processes' temporaries. A rename that fails
// keeps the record for the next start and throws FileError::CannotCreate naming the file; a
// record that cannot be read throws FileError::CannotOpen.
void FinishUnfinishedCommits(const std::filesystem::path& folder);

}  // namespace besedka
