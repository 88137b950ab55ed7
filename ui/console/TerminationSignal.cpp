/*
 * The handler sets a flag and writes a byte to a pipe, so both a waiter on the descriptor and a
 * caller of TerminationRequested learn of the signal.
 */
#include "ui/console/TerminationSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace besedka {
namespace {

int pipe_ends[2] = {-1, -1};
volatile sig_atomic_t requested = 0;

void OnTerminate(int) {
  requested = 1;
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe already says enough.
  [[maybe_unused]] const ssize_t ignored = write(pipe_ends[1], &byte, 1);
}

}  // namespace

int WatchTermination() {
  if (pipe_ends[0] >= 0) return pipe_ends[0];
  // Made before the handler is installed, which writes to it; non-blocking so that write cannot
  // hang.
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_ends[0] = pipe_ends[1] = -1;
    return -1;
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  return pipe_ends[0];
}

bool TerminationRequested() { return requested != 0; }

void EndIfTerminated() {
  if (!requested) return;
  // Without the default action back, raise would only run OnTerminate again.
  signal(SIGTERM, SIG_DFL);
  raise(SIGTERM);
}

}  // namespace besedka
