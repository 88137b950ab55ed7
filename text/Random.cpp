/*
 * Draws whole numbers from one engine whose state carries over between draws until Reseed restarts
 * it.
 */
#include "text/Random.h"

#include <chrono>

namespace besedka {

void ClockRandom::Reseed() {
  using namespace std::chrono;
  const auto now = system_clock::now().time_since_epoch();
  const auto of_day = duration_cast<microseconds>(now % hours(24)).count();
  // A day has 86,400,000,000 microseconds, so the cast keeps only the low 32 bits.
  engine_.seed(static_cast<std::uint32_t>(of_day));
}

int ClockRandom::RandomBelow(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

}  // namespace besedka
