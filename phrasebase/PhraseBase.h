// The phrase files a turn consults and changes: the phrase store "Base\Words.Dat", the reply
// files ("Base\Povtor.Dat", "Base\X.Dat", "Base\BigString.Dat") and the fallback files
// ("Base\W1.Dat", "Base\W2.Dat"), named as the program spells them (phrasebase/PhraseFiles.h).
// Two forms: DiskPhraseBase, which the windows and the terminal chat use, reads a file at each
// use and saves it at each change, so two running copies share what they learn; HeldPhraseBase
// holds the files for a training run and writes them when its owner saves.
#pragma once

#include <string_view>

#include "phrasebase/ReplyList.h"
#include "phrasebase/StoreAccess.h"

namespace besedka {

class PhraseBase {
 public:
  virtual ~PhraseBase() = default;

  virtual StoreAccess& Store() = 0;
  // A flat file's entries as they are now; good until the next call. Throws
  // FileError::CannotOpen.
  virtual const ReplyList& Replies(std::string_view name) = 0;
  // Adds `phrase` as the last entry of a flat file. Throws FileError::CannotOpen when the file
  // cannot be read and FileError::CannotCreate when it cannot be written.
  virtual void AddReply(std::string_view name, std::string_view phrase) = 0;
};

}  // namespace besedka
