// The header line a phrase store starts with (line 0, never a record), code page 1251: the one
// the default Base holds, given to a store that has none when its first record is added.
#pragma once

#include <string_view>

namespace besedka {

// "Запас выученных фраз"
inline constexpr std::string_view kStoreHeader =
    "\xC7\xE0\xEF\xE0\xF1 \xE2\xFB\xF3\xF7\xE5\xED\xED\xFB\xF5 \xF4\xF0\xE0\xE7";

}  // namespace besedka
