/*
 * Turns the verdict of CheckRecord on a line into a short reason in the user's language, with an
 * empty string for a regular line, which callers use as their test.
 */
#include "ui/console/tool/StoreGrammar.h"

#include "phrasebase/RecordGrammar.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

// The pattern arrives untranslated, only marked with N_, and is translated here before the
// character is filled in: '_' in a key gives "_" inside the key, in quotes.
std::string Named(char reserved, const char* where) {
  return Fill(Tr(where), {std::string(1, reserved)});
}

}  // namespace

std::string IrregularReason(std::string_view line) {
  const RecordCheck check = CheckRecord(line);
  switch (check.irregularity) {
    case Irregularity::kNone:
      return {};
    case Irregularity::kEmptyLine:
      return Tr("empty line");
    case Irregularity::kNoCaret:
      return Tr("no \"^\" after the first character");
    case Irregularity::kNoKey:
      return Tr("no key between the depth prefix and \"^\"");
    case Irregularity::kReservedInKey:
      return Named(check.reserved, N_("\"%s\" inside the key"));
    case Irregularity::kTextAfterLastAnswer:
      return Tr("text after the last \";\" is not an answer");
    case Irregularity::kEmptyAnswer:
      return Tr("an empty answer");
    case Irregularity::kReservedInAnswer:
      return Named(check.reserved, N_("\"%s\" inside an answer"));
  }
  // Reached only by a value that no case names, which then counts as regular; a new kind of
  // irregularity needs its own case above.
  return {};
}

}  // namespace besedka
