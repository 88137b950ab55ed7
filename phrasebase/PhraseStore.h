// The phrase store "Base\Words.Dat": the learned keys, their answers and the dialogue chains.
// Index 0 is a header line, never a record. Every use sees what the last writer left on disk,
// another running copy of the program included: the parsed content is kept only as long as the
// file on disk is the same file with the same size and modification time.
#pragma once

#include <filesystem>

#include "phrasebase/PhraseList.h"

namespace besedka {

class PhraseStore {
 public:
  explicit PhraseStore(std::filesystem::path file);

  const std::filesystem::path& path() const { return path_; }

  // The store as it is on disk now; throws FileError::CannotOpen.
  const PhraseList& Current();
  // Writes the list whole (atomically) and takes it as the current content; throws
  // FileError::CannotCreate.
  void Save(const PhraseList& list);

 private:
  std::filesystem::path path_;
  PhraseList list_;
};

}  // namespace besedka
