/*
 * Converts runs of harmless bytes whole and puts one replacement character in place of each obeyed
 * byte between them.
 */
#include "ui/console/TerminalText.h"

#include "phrasebase/RecordGrammar.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

bool ObeyedByTerminal(char c) {
  return (IsControlByte(c) && c != '\t') || static_cast<unsigned char>(c) == 0x98;
}

}  // namespace

std::string ForTerminal(std::string_view cp1251) {
  std::string out;
  std::size_t start = 0;
  // The extra pass at i == size() flushes the last run.
  for (std::size_t i = 0; i <= cp1251.size(); ++i) {
    if (i < cp1251.size() && !ObeyedByTerminal(cp1251[i])) continue;
    out += Cp1251ToUtf8(cp1251.substr(start, i - start));
    if (i < cp1251.size()) out += "\uFFFD";
    start = i + 1;
  }
  return out;
}

}  // namespace besedka
