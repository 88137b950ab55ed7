// The program's entry: the terminal's options first, then the windows. A failure that no front
// end caught is reported as they report theirs, and ends the program with status 1 rather than
// an abort.
#include <cstdio>
#include <exception>
#include <string>

#include "ui/Application.h"
#include "ui/commandline/CommandLine.h"

int main(int argc, char** argv) {
  try {
    const int status =
        besedka::RunTerminalCommand(argc, argv, [argc, argv](const std::string& message) {
          besedka::ShowStartFailure(argc, argv, message);
        });
    if (status != besedka::kStartWindows) return status;
    return besedka::RunWindows(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "besedka: %s\n", error.what());
    return 1;
  }
}
