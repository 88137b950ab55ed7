/*
 * Words a phrase file's damage by filling translated patterns; the short reason, already
 * translated, becomes the parenthesis of the longer chat line.
 */
#include "ui/console/DamageMessage.h"

#include "ui/console/Translation.h"

namespace besedka {

std::string DamageReason(const FileDamage& damage) {
  if (damage.kind == FileDamage::Kind::kCutShort) {
    return Tr("its RTF document does not end: the file was cut short");
  }
  // Fill only views the number strings, which live until it returns; 3 irregular of 40 records
  // reads "3 of 40".
  return Fill(Tr("lines that break the store's grammar: %s of %s; it is no phrase store"),
              {std::to_string(damage.irregular), std::to_string(damage.records)});
}

std::string ChatDamageLine(const std::string& file, const FileDamage& damage,
                           const std::string& copy, const std::string& copy_failure) {
  // An empty copy name selects the wording without a copy, the only one that reads copy_failure.
  if (copy.empty()) {
    return Fill(Tr("%s is damaged (%s); it is left as it is (no copy could be made: %s), and the "
                   "chat learns nothing into it until besedka base check --fix repairs it."),
                {file, DamageReason(damage), copy_failure});
  }
  return Fill(Tr("%s is damaged (%s); it is left as it is, a copy is kept as %s, and the chat "
                 "learns nothing into it until besedka base check --fix repairs it."),
              {file, DamageReason(damage), copy});
}

}  // namespace besedka
