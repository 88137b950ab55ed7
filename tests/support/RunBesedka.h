// Running a front end as a test sees it: the built program through the shell in a working
// folder, or an entry point of the program called in the test's own process, with its exit
// status and what it printed.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "support/TempFolder.h"

namespace besedka::testing {

struct ProgramResult {
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

// Runs the built program in the folder, through the shell, as
//   cd FOLDER && env -u BESEDKA_HOME LC_ALL=C ASAN_OPTIONS=detect_leaks=0 ENVIRONMENT besedka
//     ARGUMENTS < INPUT > out.txt 2> err.txt
// where ENVIRONMENT is a list of NAME=value words and INPUT a file name (relative to the
// folder). With a FEEDER shell command its output is the input instead: ( FEEDER ) | env ….
ProgramResult RunBesedka(const TempFolder& folder, const std::string& arguments,
                         const std::string& environment, const std::string& input,
                         const std::string& feeder = "");

// The status of `run` and what it printed on the two streams it is given.
ProgramResult Captured(const std::function<int(std::ostream& out, std::ostream& err)>& run);

}  // namespace besedka::testing
