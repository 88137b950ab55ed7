// `besedka base log`: the dialogue log Base/Log.Lorvan, stored as RTF that no text editor shows
// plainly, printed as UTF-8 text record by record (the records, the last N with --last N, one
// line per entry, control characters as U+FFFD). The command itself is kLogCommand.
#pragma once

#include <string>
#include <vector>

namespace besedka {

// The log's entries cut into records. A record begins where the exit command starts one: an empty
// entry followed by the rule of 80 "-". What comes before the first such start (a log begun by
// hand) is a record of its own.
std::vector<std::vector<std::string>> LogRecords(const std::vector<std::string>& entries);

}  // namespace besedka
