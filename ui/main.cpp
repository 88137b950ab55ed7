// The program's entry: the terminal's options first, then the windows.
#include "ui/Application.h"
#include "ui/console/CommandLine.h"

int main(int argc, char** argv) {
  const int status = besedka::RunTerminalCommand(argc, argv);
  if (status != besedka::kStartWindows) return status;
  return besedka::RunWindows(argc, argv);
}
