// `besedka base log`: the dialogue log Base/Log.Lorvan, stored as RTF that no text editor shows
// plainly, printed as UTF-8 text record by record.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/WorkFolder.h"

namespace besedka {

// The log's entries cut into records. A record begins where the exit command starts one: an empty
// entry followed by the rule of 80 "-". What comes before the first such start (a log begun by
// hand) is a record of its own.
std::vector<std::vector<std::string>> LogRecords(const std::vector<std::string>& entries);

// Prints the records (the last `args` names with --last N), one line per entry in UTF-8, control
// characters as U+FFFD. Returns the exit status; throws FileError when the log cannot be read.
int PrintLog(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
             std::ostream& err);

extern const char* const kLogHelp;

}  // namespace besedka
