// The "E/R" layout converter: turns characters typed on the Latin keyboard layout into what the
// same keys give on the Russian one. Pure text in, text out, code page 1251.
#pragma once

#include <string>
#include <string_view>

namespace besedka {

// One press: every character is compared with the 70 keys of the table in their order and
// replaced by the first entry it matches, so each position changes at most once per press ("$"
// gives ";" now and "ж" on the next press). Characters outside the table, Cyrillic included,
// stay as they are.
std::string ConvertLayout(std::string_view text);

}  // namespace besedka
