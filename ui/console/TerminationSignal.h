// SIGTERM as a request to end: instead of killing the process at once (and a save being written
// with it), the signal makes a pipe readable, so that the front end ends as its close does and
// waits for its saves; then the process ends as the signal would have ended it.
#pragma once

namespace besedka {

// Installs the handler once; the read end of the pipe, readable after a SIGTERM, or -1 when no
// pipe could be made (SIGTERM then keeps its ordinary effect).
int WatchTermination();
// Whether a SIGTERM came.
bool TerminationRequested();
// After a SIGTERM: ends the process by that signal (exit status 143 to a shell). Else returns.
void EndIfTerminated();

}  // namespace besedka
