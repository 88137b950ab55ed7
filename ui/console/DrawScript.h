// A testing aid: fixed draws for the program, so that an end-to-end test can reproduce a
// conversation. The values are handed out in order, each taken modulo the range asked for, then
// 0 once they run out; reseeding changes nothing.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "text/Random.h"

namespace besedka {

class DrawScript : public Random {
 public:
  explicit DrawScript(std::vector<int> values) : values_(std::move(values)) {}
  void Reseed() override {}
  int RandomBelow(int n) override;

 private:
  std::vector<int> values_;
  size_t next_ = 0;
};

// "3,0,12" → {3, 0, 12}; empty when the text is not a comma-separated list of whole numbers.
std::optional<std::vector<int>> ParseDrawScript(std::string_view text);

}  // namespace besedka
