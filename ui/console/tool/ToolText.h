// Small helpers the phrase store tool's commands share for what they print: file names as the
// user knows them, counted nouns, quoting, and the lines and UTF-8 checks of what the user hands
// in.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/WorkFolder.h"
#include "session/BaseLock.h"

namespace besedka {

// The file's name relative to the working folder, with "/" between folders ("Base/Words.Dat").
std::string DisplayName(const WorkFolder& folder, const std::filesystem::path& file);

// What a run of the tool that found the folder's lock held says: the lock file, and who holds it.
std::string LockHeldMessage(const WorkFolder& folder, BaseLock::Holder holder, pid_t pid);

// A file named on the command line: relative to `caller` (the folder the program was started
// in, before it entered its working folder) unless absolute or `caller` is empty.
std::filesystem::path FromCaller(const std::filesystem::path& caller, std::string_view name);

// "1 answer", "2 answers": `noun` and `nouns` are the two English forms; in another language the
// form the number takes there.
std::string Counted(std::size_t count, const char* noun, const char* nouns);

// A code page 1251 text in UTF-8 between double quotes, cut after `limit` characters with "…",
// its control bytes written as EscapedControls writes them.
std::string Quoted(std::string_view cp1251, std::size_t limit = 80);

// The UTF-8 text with each control byte written as "\xNN": the record grammar's (below 0x20, and
// DEL) and the C1 controls U+0080 to U+009F (written as their code point), which a terminal
// obeys too, so that text from a file never moves the cursor, clears the screen or retitles the
// window. The bytes in `kept` (a line break, say) stay as they are.
std::string EscapedControls(std::string_view utf8, std::string_view kept = {});

// Whether `stream` is standard output or standard error and that is a terminal: what the tool
// writes there is read by a person, and the terminal obeys its control bytes.
bool IsTerminal(const std::ostream& stream);

// The lines of a text the user hands in, without their line breaks ("\n", or "\r\n"); a last
// line without a break counts, and a byte order mark at the start is not text.
std::vector<std::string_view> SplitLines(std::string_view text);

// Why a line of UTF-8 text cannot become code page 1251 text unchanged; empty when it can.
std::string Cp1251Problem(std::string_view utf8);

}  // namespace besedka
