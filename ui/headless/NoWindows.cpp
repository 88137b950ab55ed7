// A build without Qt: the terminal front ends only.
#include <cstdio>

#include "ui/Application.h"

namespace besedka {

int RunWindows(int, char**) {
  std::fputs("besedka: this build has no windows; use --console\n", stderr);
  return 2;
}

}  // namespace besedka
