// The phrase store's refusal to write a record that holds a control byte (IsControlByte of the
// record grammar): every record is one line of text, and a tab, a line break or an escape sequence
// inside one would break the store for every later reader. The turn's intake keeps such text out,
// so this is the last guard, never a silent change. The message names the record (UTF-8, each
// control byte written as \xNN).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace besedka {

class RecordError : public std::runtime_error {
 public:
  static RecordError ControlCharacter(std::string_view record);

  // The record as it was handed in, code page 1251.
  const std::string& record() const { return record_; }

 private:
  RecordError(std::string record, const std::string& message);

  std::string record_;
};

}  // namespace besedka
