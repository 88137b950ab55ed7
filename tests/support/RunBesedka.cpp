/*
 * Builds one shell command line, runs it and gathers the exit status and the two output files, or
 * does the same in process with string streams. Both ways fill the same ProgramResult, so a test
 * checks them alike.
 */
#include "support/RunBesedka.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

namespace besedka::testing {
namespace {

// Keeps spaces and shell signs in a path literal. The text must hold no single quote, since that
// would end the quoting early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

ProgramResult RunBesedka(const TempFolder& folder, const std::string& arguments,
                         const std::string& environment, const std::string& input,
                         const std::string& feeder) {
  const std::string source = feeder.empty() ? "" : "( " + feeder + " ) | ";
  // The caller's NAME=value words come after `-u BESEDKA_HOME` and the fixed settings, so they can
  // set that variable again or override a setting. With a feeder, `input` is not used, and the
  // pipeline's status is that of its last command, the program.
  const std::string command = "cd " + Quoted(folder.path().string()) + " && " + source +
                              "env -u BESEDKA_HOME LC_ALL=C ASAN_OPTIONS=detect_leaks=0 " +
                              environment + " " + Quoted(BESEDKA_BINARY) + " " + arguments +
                              (feeder.empty() ? " < " + input : "") + " > out.txt 2> err.txt";
  const int status = std::system(command.c_str());
  ProgramResult result;
  // std::system gives a wait status, not an exit code: an exit with 3 has to be unpacked by
  // WEXITSTATUS to read 3.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Each run overwrites out.txt and err.txt, so they must be read before the next run in the same
  // folder.
  result.out = folder.ReadBytes("out.txt");
  result.err = folder.ReadBytes("err.txt");
  return result;
}

ProgramResult Captured(const std::function<int(std::ostream& out, std::ostream& err)>& run) {
  std::ostringstream out;
  std::ostringstream err;
  ProgramResult result;
  result.status = run(out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace besedka::testing
