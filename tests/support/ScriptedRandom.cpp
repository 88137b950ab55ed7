/*
 * Serves queued values as indexes below n, recording each request even when it takes nothing from
 * the queue.
 */
#include "support/ScriptedRandom.h"

namespace besedka::testing {

int ScriptedRandom::RandomBelow(int n) {
  requests.push_back(n);
  if (n <= 0) return 0;
  int value = 0;
  if (!values_.empty()) {
    value = values_.front();
    values_.pop_front();
  }
  // The second modulo brings negatives into range: for n = 5, -1 gives 4 and 7 gives 2.
  return ((value % n) + n) % n;
}

}  // namespace besedka::testing
