// A generator whose source has broken: its first `failures` draws throw std::runtime_error
// ("the random source failed"), a failure of the core that is no FileError; later draws give 0.
#pragma once

#include <stdexcept>

#include "text/Random.h"

namespace besedka::testing {

class FailingRandom : public Random {
 public:
  explicit FailingRandom(int failures) : failures_(failures) {}

  void Reseed() override {}
  int RandomBelow(int) override {
    if (failures_ > 0) {
      --failures_;
      throw std::runtime_error("the random source failed");
    }
    return 0;
  }

 private:
  int failures_;
};

}  // namespace besedka::testing
