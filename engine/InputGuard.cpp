#include "engine/InputGuard.h"

#include "phrasebase/RecordGrammar.h"

namespace besedka {

GuardStep SweepInput(std::string_view text, int position) {
  if (text.empty()) return {position, false};
  const auto size = static_cast<long long>(text.size());
  ++position;
  // The text became shorter since an earlier tick, or was cleared and retyped.
  if (position > size || position < 1) position = 1;
  if (HoldsReservedCharacter(text.substr(static_cast<size_t>(position - 1), 1))) {
    return {position, true};
  }
  if (position == size) position = 0;
  return {position, false};
}

}  // namespace besedka
