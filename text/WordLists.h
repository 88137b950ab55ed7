// The three lists built into the program that steer a turn's reply. Each is in code page 1251
// and in capitals; row 0 is empty and every scan starts at row 1.
#pragma once

#include <string>
#include <vector>

namespace besedka {

// Rude words and stems (rows 0..82), searched with ContainsFragment.
const std::vector<std::string>& RudeWords();
// Words about the body, family, senses and being a person (rows 0..79), searched the same way.
const std::vector<std::string>& HumanTopicWords();
// Farewells (rows 0..54), each compared with the whole phrase.
const std::vector<std::string>& FarewellPhrases();

}  // namespace besedka
