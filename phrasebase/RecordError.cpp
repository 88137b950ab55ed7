/*
 * Builds the exception for a refused record: the raw bytes are kept for record(), while the
 * message gets a readable UTF-8 copy made by Visible().
 */
#include "phrasebase/RecordError.h"

#include <cstdio>

#include "phrasebase/RecordGrammar.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

std::string Visible(std::string_view cp1251) {
  std::string shown;
  std::size_t start = 0;
  // The index runs one past the end so that the stretch after the last control byte is also
  // converted: "a", tab, "b" becomes a\x09b.
  for (std::size_t i = 0; i <= cp1251.size(); ++i) {
    if (i < cp1251.size() && !IsControlByte(cp1251[i])) continue;
    shown += Cp1251ToUtf8(cp1251.substr(start, i - start));
    if (i < cp1251.size()) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(cp1251[i]));
      shown += escape;
    }
    start = i + 1;
  }
  return shown;
}

}  // namespace

RecordError::RecordError(std::string record, const std::string& message)
    : std::runtime_error(message), record_(std::move(record)) {}

RecordError RecordError::ControlCharacter(std::string_view record) {
  return RecordError(std::string(record), "Cannot store a record holding a control character: \"" +
                                              Visible(record) + "\"");
}

}  // namespace besedka
