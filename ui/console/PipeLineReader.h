// Lines from a pipe or a file, as they come: split at "\n", a last line without its break
// still a line, and an endless line cut to a few kilobytes so that it cannot fill the memory.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "ui/console/LineReader.h"

namespace besedka {

class PipeLineReader final : public LineReader {
 public:
  explicit PipeLineReader(int fd) : fd_(fd) {}
  std::optional<std::string> ReadLine(IdleSchedule& idle) override;

 private:
  int fd_;
  std::string pending_;  // the unfinished line
  std::deque<std::string> lines_;
  bool ended_ = false;
};

}  // namespace besedka
