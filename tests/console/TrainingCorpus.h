// A corpus for comparing a training run with the terminal chat: lines made of a few short
// phrases, with every kind of turn among them, and the fixed draws that go with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace besedka::testing {

// A small fixed generator, so that a corpus and its draws are the same on every run.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Below(std::uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) % n;
  }

 private:
  std::uint32_t state_;
};

// `count` draws from 0 to 999.
std::vector<int> Draws(std::uint32_t seed, int count);

// `count` lines in UTF-8, none of them a farewell (which would end the chat): new dialogues,
// repetitions, earlier dialogues again, rudeness, a human topic, long lines, reserved
// characters, a leading slash and a line break inside a line.
std::vector<std::string> Corpus(std::uint32_t seed, int count);

}  // namespace besedka::testing
