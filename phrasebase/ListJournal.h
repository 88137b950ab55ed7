// The journal beside a flat phrase file that only grows by turns (the fallback files
// "Base\W1.Dat" and "Base\W2.Dat"): a phrase a turn adds is appended to "W1.Jnl" or "W2.Jnl"
// with the rules of StoreJournal.h (the header naming the file, a checksum per line, a commit
// line per save, the exclusive lock for every change), and the file is rewritten whole from
// itself and its journal when the journal passes a quarter of it (and a megabyte), at exit and by
// the tool. The rewrite reads what is on disk under the lock, so it takes in every copy's
// additions, whoever made them. Any thread may call these; the lock orders them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "phrasebase/JournalFold.h"

namespace besedka {

// Appends `phrases` as one save of `writer`'s to the journal of `file`, synced, and rewrites the
// file when the journal has grown too large. Throws FileError::CannotCreate naming `file` (a
// missing file included: what is added to a file nobody has is not kept).
void AppendListJournal(const std::filesystem::path& file, std::uint64_t writer,
                       const std::vector<std::string>& phrases);

// The file's entries followed by those its journal adds; `whole` tells whether the file's form
// ended. Throws FileError::CannotOpen.
std::vector<std::string> ReadListWithJournal(const std::filesystem::path& file, bool& whole);

// As ReadStoreBytes(), for a flat file: the file's bytes, or with a pending journal the entries
// of both in the storage form. A file cut short is shown as it is.
std::string ReadListBytes(const std::filesystem::path& file);

// As FoldJournalInto(), for a flat file. A file cut short is not rewritten: it and its journal
// stay for the tool to report.
JournalState FoldListJournal(const std::filesystem::path& file, bool drop_mismatch);

// Whether `file` is one of the lists kept this way (by its name, W1.Dat or W2.Dat).
bool IsJournalledList(const std::filesystem::path& file);

}  // namespace besedka
