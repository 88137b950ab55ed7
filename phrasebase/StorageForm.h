// The storage form of every phrase file and the log: read as an RTF document (its paragraphs are
// the entries, formatting dropped) or as plain text (lines ending in CR LF, LF or CR); always
// written as RTF that declares code page 1251, one paragraph per entry. Entries are code page
// 1251 bytes. A line break at the very end adds no empty entry; an empty file is an empty list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace besedka {

// Never fails and never recurses on the input: malformed RTF still gives some list of entries.
std::vector<std::string> ReadStorageForm(std::string_view file_bytes);

std::string WriteStorageForm(const std::vector<std::string>& entries);

}  // namespace besedka
