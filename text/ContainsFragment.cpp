#include "text/ContainsFragment.h"

namespace besedka {

bool ContainsFragment(std::string_view text, std::string_view fragment) {
  if (fragment.empty() || fragment.size() > text.size()) return false;
  size_t matched = 0;
  for (char c : text) {
    if (c == fragment[matched]) {
      if (++matched == fragment.size()) return true;
    } else {
      // The failing character is not tried again as the start of a new attempt.
      matched = 0;
    }
  }
  return false;
}

}  // namespace besedka
