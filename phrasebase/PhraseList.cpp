/*
 * Moves a list between memory and its storage-form file piece by piece, and answers index requests
 * within bounds.
 */
#include "phrasebase/PhraseList.h"

#include <string>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/StorageForm.h"
#include "text/Lines.h"

namespace besedka {

void PhraseList::Load(const std::filesystem::path& path) {
  StorageFormReader reader;
  ReadWholeFile(path, [&reader](std::string_view piece) { reader.Feed(piece); });
  // Assigned only once the whole read has succeeded, so a throw leaves the old entries in place.
  entries_ = reader.Finish();
}

void PhraseList::Save(const std::filesystem::path& path) const {
  AtomicFileWriter file(path);
  WriteStorageForm(entries_, [&file](std::string_view piece) { file.Write(piece); });
  file.Commit();
}

const std::string& PhraseList::Get(int i) const {
  // Static, because the reference returned for a bad index must outlive the call.
  static const std::string kEmpty;
  if (i < 0 || i >= Count()) return kEmpty;
  return entries_[static_cast<std::size_t>(i)];
}

void PhraseList::Append(std::string_view s) {
  ForEachLine(s, [this](std::string_view line) { entries_.emplace_back(line); });
  // Empty text yields no line above, so its one empty entry is added here.
  if (s.empty()) entries_.emplace_back();
}

void PhraseList::Remove(int i) {
  if (i < 0 || i >= Count()) return;
  entries_.erase(entries_.begin() + i);
}

}  // namespace besedka
