// A generator for tests: hands out the queued values in order (each taken modulo n, so a test
// states the index it wants), then 0 once the queue is empty. It records every request.
#pragma once

#include <deque>
#include <initializer_list>
#include <vector>

#include "text/Random.h"

namespace besedka::testing {

class ScriptedRandom : public Random {
 public:
  ScriptedRandom() = default;
  ScriptedRandom(std::initializer_list<int> values) : values_(values) {}

  void Queue(std::initializer_list<int> values) { values_.insert(values_.end(), values); }
  void Reseed() override { ++reseeds; }
  int RandomBelow(int n) override;

  int reseeds = 0;
  std::vector<int> requests;  // the n of every RandomBelow call, in order

 private:
  std::deque<int> values_;
};

}  // namespace besedka::testing
