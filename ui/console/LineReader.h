// Where the terminal chat's lines come from: a pipe or a file read as it is, or a terminal with
// line editing. Either way the chat gets whole lines and its idle ticks run while it waits.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "ui/console/IdleSchedule.h"

namespace besedka {

// The input could not be read or waited for; the message says which and why.
class InputError : public std::runtime_error {
 public:
  InputError(const std::string& what, int error_number);
};

class LineReader {
 public:
  virtual ~LineReader() = default;
  // The next line, UTF-8, without its line break; nothing at the end of input. The ticks of
  // `idle` that fall due while it waits run in between. Throws InputError.
  virtual std::optional<std::string> ReadLine(IdleSchedule& idle) = 0;
};

}  // namespace besedka
