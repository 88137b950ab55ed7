// What the lookup and learning ask of the phrase store "Base\Words.Dat" (PhraseStore, whether it
// is saved after each turn or when its owner asks). Line numbers count from 1 (line 0 is the
// header) and stand for the file's order; they have gaps where lines were taken out, which no
// search reads, so a number is good for the line it came from until the next removal.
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
  // The same, keeping a line number taken before it: the number line `line` has now. A file read
  // afresh numbers its lines without the places of the lines taken out before.
  virtual int RefreshKeeping(int line) {
    Refresh();
    return line;
  }
  // Line `index` as the last Refresh() found it; empty when out of range.
  virtual const std::string& Line(int index) const = 0;
  // The lines the file holds, the header included: 0 for an empty file, which has no header yet.
  virtual int Count() const = 0;

  // The searches, answered as a walk in file order would answer them (see StoreIndex).
  virtual int FirstAnsweringKeyIn(std::string_view text) = 0;
  virtual int FirstWithWholeKey(std::string_view whole_key) = 0;
  virtual int FirstWithKey(std::string_view key) = 0;
  virtual ChainStep FollowChain(int context_line, int depth, std::string_view text) = 0;

  // Adds a text at the end, takes a line out (its place stays), and makes the changes last:
  // written, or kept for the owner to save (FileError::CannotCreate). Append throws RecordError,
  // changing nothing, for a text holding a control byte (RecordGrammar).
  virtual void Append(std::string_view text) = 0;
  virtual void Remove(int index) = 0;
  virtual void SaveChanges() = 0;

  // The file was found damaged when last read: learning leaves it alone (StoreDamage.h).
  virtual bool Damaged() const { return false; }
};

}  // namespace besedka
