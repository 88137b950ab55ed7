#include "ui/Application.h"

#include <cstdio>

namespace besedka {

int RunWindows(int, char**) {
  std::fputs("besedka: the windows are not built yet; use --console\n", stderr);
  return 1;
}

}  // namespace besedka
