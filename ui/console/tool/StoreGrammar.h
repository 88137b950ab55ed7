// The words the store tool gives for a line that breaks the record grammar's strict form
// (phrasebase/RecordGrammar), in the user's language.
#pragma once

#include <string>
#include <string_view>

namespace besedka {

// Why the line breaks the strict form, in a few words ("empty line"); empty when it is regular.
std::string IrregularReason(std::string_view line);

}  // namespace besedka
