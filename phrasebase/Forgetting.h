// Taking out of the phrase files what should not have been learned: by text, as `besedka base
// forget` does, or one answer or one line at a time, as the phrase store window does. Entries
// are code page 1251; the store's line 0 is its header and never a record. Removal::line counts
// from 1, as the tool's text export numbers the lines (the header being line 1).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {

class PhraseStore;

// One thing a removal took out.
struct Removal {
  enum class Kind { kAnswer, kRecord, kEntry };
  Kind kind;
  std::size_t line;
  std::string text;  // the answer or entry removed, or the whole line of a removed record
  std::string key;   // for an answer: the key of its record
};

// Removes, from index 1 on, every answer equal to `answer` and every record whose key (without
// its prefix) equals `key`; returns what it removed, in order.
std::vector<Removal> ForgetInStore(std::vector<std::string>& entries, std::string_view answer,
                                   std::string_view key);
// Removes every entry equal to `text` from a flat phrase file.
std::vector<Removal> ForgetInFlatFile(std::vector<std::string>& entries, std::string_view text);

// Removes answer `answer` (from 0, as Record::Answers() counts them) of the record at `index`
// and leaves the rest of the line as it was. The line must be a record that has that answer.
Removal ForgetAnswer(std::vector<std::string>& entries, std::size_t index, std::size_t answer);
// Removes the entry at `index`: a record of the store (kRecord) or an entry of a flat file
// (kEntry).
Removal ForgetEntry(std::vector<std::string>& entries, std::size_t index, Removal::Kind kind);

// The same on the phrase store (the main window's, whose saves it waits for) and on a flat file
// read afresh, saved with the file as it was kept as NAME.bak (BackedUpFile). `line` counts the
// file's lines from 0 (the header) and must still be `shown`, the line the caller showed the
// user; when another writer has changed it since, nothing is written and the result is false.
// Throw FileError::CannotOpen when the file cannot be read, FileError::CannotCreate when it
// cannot be saved, and DamagedFileError, changing nothing, when it is damaged (StoreDamage.h).
bool ForgetAnswerInStore(PhraseStore& store, std::size_t line, std::string_view shown,
                         std::size_t answer);
bool ForgetRecordInStore(PhraseStore& store, std::size_t line, std::string_view shown);
bool ForgetEntryInFile(const std::filesystem::path& file, std::size_t index,
                       std::string_view shown);

}  // namespace besedka
