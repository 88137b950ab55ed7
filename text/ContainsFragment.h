// The fragment test by which phrases are searched for list rows and learned keys. It walks the
// text once and restarts an attempt right after the character where a partial match failed, so
// it is deliberately stricter than a substring search: "ССУКА" does not contain "СУКА". It never
// reports a fragment that does not occur. An empty fragment is never found.
#pragma once

#include <string_view>

namespace besedka {

bool ContainsFragment(std::string_view text, std::string_view fragment);

}  // namespace besedka
