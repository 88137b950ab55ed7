// Text of the program's files as a terminal is given it: a reply file or the log may hold any
// byte, and a terminal obeys control characters as commands.
#pragma once

#include <string>
#include <string_view>

namespace besedka {

// The text (code page 1251) in UTF-8, each byte a terminal would obey shown as U+FFFD: the
// record grammar's control bytes but the tab, which moves the cursor harmlessly, and 0x98,
// which code page 1251 leaves unassigned and which comes out as the C1 control U+0098.
std::string ForTerminal(std::string_view cp1251);

}  // namespace besedka
