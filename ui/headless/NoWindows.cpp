// A build without Qt: the terminal front ends only.
#include <cstdio>

#include "ui/Application.h"
#include "ui/console/Translation.h"

namespace besedka {

int RunWindows(int, char**) {
  std::fprintf(stderr, "besedka: %s\n", Tr("this build has no windows; use --console"));
  return 2;
}

// The failure is on stderr already; there is nothing to show it in.
void ShowStartFailure(int, char**, const std::string&) {}

}  // namespace besedka
