#include "phrasebase/PhraseList.h"

#include <string>

#include "phrasebase/AtomicFile.h"
#include "phrasebase/FileError.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/WholeFile.h"

namespace besedka {

void PhraseList::Load(const std::filesystem::path& path) {
  StorageFormReader reader;
  if (!ReadWholeFile(path, [&reader](std::string_view piece) { reader.Feed(piece); })) {
    throw FileError::CannotOpen(path);
  }
  entries_ = reader.Finish();
}

void PhraseList::Save(const std::filesystem::path& path) const {
  AtomicFileWriter file(path);
  WriteStorageForm(entries_, [&file](std::string_view piece) { file.Write(piece); });
  file.Commit();
}

const std::string& PhraseList::Get(int i) const {
  static const std::string kEmpty;
  if (i < 0 || i >= Count()) return kEmpty;
  return entries_[static_cast<std::size_t>(i)];
}

void PhraseList::Append(std::string_view s) {
  // CR LF, a lone CR and a lone LF each end a line; a break at the very end starts no new line.
  std::size_t start = 0;
  while (start < s.size()) {
    const std::size_t stop = s.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      entries_.emplace_back(s.substr(start));
      return;
    }
    entries_.emplace_back(s.substr(start, stop - start));
    start = stop + ((s[stop] == '\r' && stop + 1 < s.size() && s[stop + 1] == '\n') ? 2 : 1);
  }
  if (s.empty()) entries_.emplace_back();
}

void PhraseList::Remove(int i) {
  if (i < 0 || i >= Count()) return;
  entries_.erase(entries_.begin() + i);
}

}  // namespace besedka
