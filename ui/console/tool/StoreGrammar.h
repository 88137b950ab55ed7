// The strict grammar of a phrase store line, for the tool that checks, imports and exports the
// store: a depth prefix of "_", a key, "^", then answers each ended by ";", where neither the
// key nor an answer is empty or holds "^", "_" or ";", and nothing follows the last ";". The
// readers of a turn are more lenient (Record); a line they would misread breaks this grammar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace besedka {

// Why the line breaks the grammar, in a few words ("empty line"); empty when it is regular.
std::string IrregularReason(std::string_view line);

// The parts of a regular line.
struct RecordParts {
  int depth = 0;
  std::string_view key;
  std::vector<std::string_view> answers;
};
// The line's parts; the line must be regular.
RecordParts SplitRecord(std::string_view line);

// The line that holds the parts.
std::string JoinRecord(int depth, std::string_view key,
                       const std::vector<std::string_view>& answers);

}  // namespace besedka
