#include "ui/console/PipeLineReader.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ui/console/Translation.h"

namespace besedka {
namespace {

// Far more than the input line's 255 characters can take in UTF-8: what lies beyond is cut off
// anyway.
constexpr size_t kLongestLineBytes = 4096;

}  // namespace

std::optional<std::string> PipeLineReader::ReadLine(IdleSchedule& idle) {
  while (lines_.empty() && !ended_) {
    if (!WaitForInput(fd_, idle)) {
      // Asked to stop: a line not yet ended is not the user's to send.
      ended_ = true;
      break;
    }
    char buffer[4096];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw InputError(Tr("cannot read input"), errno);
    }
    if (got == 0) {
      ended_ = true;
      if (!pending_.empty()) lines_.push_back(std::exchange(pending_, {}));
      break;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    size_t line_end;
    while ((line_end = pending_.find('\n')) != std::string::npos) {
      lines_.push_back(pending_.substr(0, line_end));
      pending_.erase(0, line_end + 1);
    }
    if (pending_.size() > kLongestLineBytes) pending_.resize(kLongestLineBytes);
  }
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

}  // namespace besedka
