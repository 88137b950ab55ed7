/*
 * Sorts one dialogue line by early returns, from the intake's outcome through two word scans to
 * the shown form, and keeps no state between calls.
 */
#include "engine/DialogueLine.h"

#include <vector>

#include "engine/PhraseIntake.h"
#include "engine/Turn.h"
#include "text/ContainsFragment.h"
#include "text/UpperCyrillic.h"
#include "text/WordLists.h"

namespace besedka {
namespace {

// The turn's scan: row 0 of a built-in list is empty and never searched.
bool AnyRowIn(const std::vector<std::string>& rows, std::string_view upper) {
  for (std::size_t row = 1; row < rows.size(); ++row) {
    if (ContainsFragment(upper, rows[row])) return true;
  }
  return false;
}

}  // namespace

DialogueLine TakeDialogueLine(std::string_view text) {
  PhraseIntake intake = TakePhrase(text);
  switch (intake.outcome) {
    case PhraseIntake::Outcome::kPhrase:
      break;
    case PhraseIntake::Outcome::kReserved:
      return {.kind = DialogueLine::Kind::kReserved, .shown = {}};
    case PhraseIntake::Outcome::kEmpty:
      return {.kind = DialogueLine::Kind::kEmpty, .shown = {}};
  }
  const std::string upper = UpperCyrillic(intake.phrase);
  // Rude words go first, as in DecideReply, so a line matching both lists counts as kRude.
  if (AnyRowIn(RudeWords(), upper)) return {.kind = DialogueLine::Kind::kRude, .shown = {}};
  if (AnyRowIn(HumanTopicWords(), upper))
    return {.kind = DialogueLine::Kind::kHumanTopic, .shown = {}};
  // Built from the cleaned phrase, not `upper`, so its case survives: "привет, Аня" becomes
  // "Привет, Аня.", and a final comma turns into a full stop.
  return {.kind = DialogueLine::Kind::kPhrase, .shown = ShownForm(intake.phrase)};
}

}  // namespace besedka
