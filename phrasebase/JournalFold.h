// Bringing a phrase file and its journal (StoreJournal.h) back to the file alone (the phrase
// store, or a fallback file, whose journal ListJournal.h keeps): what a start
// after a killed run and the phrase store tool do before they read the file the way an outside
// reader would. Called from one thread, by an owner that has the folder to itself or, with a
// chat open, relies on the journal's lock to order it with the chat's saves.
#pragma once

#include <filesystem>
#include <string>

namespace besedka {

// How the journal beside a phrase file stands.
enum class JournalState {
  kNone,      // no journal, or one that holds no change
  kPending,   // it names the file and holds changes the file lacks
  kMismatch,  // it names another file (a newer one, or one replaced by hand): never applied
};

// The bytes of the store as a chat reads it: the file's own, or, when the journal beside it
// holds changes for it, the file with them in the storage form. Throws FileError::CannotOpen.
std::string ReadStoreBytes(const std::filesystem::path& file);

// Throws FileError::CannotOpen when the file or its journal cannot be read.
JournalState InspectJournal(const std::filesystem::path& file);

// Rewrites the file with the changes of its journal and removes the journal; a journal that
// names another file is removed too when `drop_mismatch`, else left for `besedka base check` to
// report. Returns how the journal stood before. Throws FileError (CannotOpen, CannotCreate),
// leaving the file and its journal as they were.
JournalState FoldJournalInto(const std::filesystem::path& file, bool drop_mismatch);

}  // namespace besedka
