// The random generator of the conversation, the idle remarks, the shake and the Editor's focus
// timer. It is reseeded from the time of day where the design says so; tests inject a fake.
#pragma once

#include <cstdint>
#include <random>

namespace besedka {

class Random {
 public:
  virtual ~Random() = default;
  // Seeds the generator from the time of day.
  virtual void Reseed() = 0;
  // A uniformly drawn whole number from 0 to n - 1; 0 when n is 0 or below.
  virtual int RandomBelow(int n) = 0;
};

// The generator the program uses: seeded from the wall clock's time of day, to the microsecond.
class ClockRandom : public Random {
 public:
  void Reseed() override;
  int RandomBelow(int n) override;

 private:
  std::mt19937 engine_{0};
};

}  // namespace besedka
