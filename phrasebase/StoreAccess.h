// What the lookup and learning ask of the phrase store "Base\Words.Dat", whichever form holds it:
// the file read at each use and saved at each change (PhraseStore), or its lines held for a run
// (HeldStore). Line numbers count from 1 (line 0 is the header) and stand for the file's order;
// a held store may number them with gaps, which no search reads, so a number is good for the
// line it came from until the next removal.
#pragma once

#include <string>
#include <string_view>

#include "phrasebase/StoreIndex.h"

namespace besedka {

class StoreAccess {
 public:
  using ChainStep = StoreIndex::ChainStep;

  virtual ~StoreAccess() = default;

  // Brings the store up to date before a walk of searches; throws FileError::CannotOpen.
  virtual void Refresh() = 0;
  // Line `index` as the last Refresh() found it; empty when out of range.
  virtual const std::string& Line(int index) const = 0;

  // The searches, answered as a walk in file order would answer them (see StoreIndex).
  virtual int FirstAnsweringKeyIn(std::string_view text) = 0;
  virtual int FirstWithWholeKey(std::string_view whole_key) = 0;
  virtual int FirstWithKey(std::string_view key) = 0;
  virtual ChainStep FollowChain(int context_line, int depth, std::string_view text) = 0;

  // Adds a text at the end, takes a line out, and makes the changes last: the disk form writes
  // the file (FileError::CannotCreate), the held form keeps them for its owner to save. Append
  // throws RecordError, changing nothing, for a text holding a control byte (RecordGrammar).
  virtual void Append(std::string_view text) = 0;
  virtual void Remove(int index) = 0;
  virtual void SaveChanges() = 0;
};

}  // namespace besedka
