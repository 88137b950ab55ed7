#include "text/LayoutConverter.h"

#include <array>
#include <cstdint>
#include <utility>

namespace besedka {
namespace {

// Key and replacement byte, in the order the keys are tested: the keyboard's rows, the plain key
// before the shifted one. The order matters: ";" ":" "\"" "/" come before the keys that produce
// them, which is what keeps one press from converting a character twice.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 70> kTable = {{
    {'`', 0xB8}, {'~', 0xA8},               // ё Ё
    {'q', 0xE9}, {'Q', 0xC9},               // й Й
    {'w', 0xF6}, {'W', 0xD6},               // ц Ц
    {'e', 0xF3}, {'E', 0xD3},               // у У
    {'r', 0xEA}, {'R', 0xCA},               // к К
    {'t', 0xE5}, {'T', 0xC5},               // е Е
    {'y', 0xED}, {'Y', 0xCD},               // н Н
    {'u', 0xE3}, {'U', 0xC3},               // г Г
    {'i', 0xF8}, {'I', 0xD8},               // ш Ш
    {'o', 0xF9}, {'O', 0xD9},               // щ Щ
    {'p', 0xE7}, {'P', 0xC7},               // з З
    {'[', 0xF5}, {'{', 0xD5},               // х Х
    {']', 0xFA}, {'}', 0xDA},               // ъ Ъ
    {'a', 0xF4}, {'A', 0xD4},               // ф Ф
    {'s', 0xFB}, {'S', 0xDB},               // ы Ы
    {'d', 0xE2}, {'D', 0xC2},               // в В
    {'f', 0xE0}, {'F', 0xC0},               // а А
    {'g', 0xEF}, {'G', 0xCF},               // п П
    {'h', 0xF0}, {'H', 0xD0},               // р Р
    {'j', 0xEE}, {'J', 0xCE},               // о О
    {'k', 0xEB}, {'K', 0xCB},               // л Л
    {'l', 0xE4}, {'L', 0xC4},               // д Д
    {';', 0xE6}, {':', 0xC6},               // ж Ж
    {'"', 0xDD},                            // Э
    {'z', 0xFF}, {'Z', 0xDF},               // я Я
    {'x', 0xF7}, {'X', 0xD7},               // ч Ч
    {'c', 0xF1}, {'C', 0xD1},               // с С
    {'v', 0xEC}, {'V', 0xCC},               // м М
    {'b', 0xE8}, {'B', 0xC8},               // и И
    {'n', 0xF2}, {'N', 0xD2},               // т Т
    {'m', 0xFC}, {'M', 0xDC},               // ь Ь
    {'<', 0xE1},                            // б (small, unlike the Russian layout's Б)
    {'>', 0xFE},                            // ю (small)
    {'/', '.'},  {'@', '"'},  {'#', 0xB9},  // №
    {'$', ';'},  {'^', ':'},  {'&', '?'},  {'|', '/'},
}};

// Running the table once for every byte value gives the same result as walking the table for
// every character of the text, at one lookup per character.
constexpr std::array<std::uint8_t, 256> BuildMap() {
  std::array<std::uint8_t, 256> map{};
  for (int b = 0; b < 256; ++b) {
    auto c = static_cast<std::uint8_t>(b);
    for (const auto& [key, replacement] : kTable) {
      if (c == key) c = replacement;
    }
    map[static_cast<std::size_t>(b)] = c;
  }
  return map;
}

constexpr std::array<std::uint8_t, 256> kMap = BuildMap();

}  // namespace

std::string ConvertLayout(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    c = static_cast<char>(kMap[static_cast<std::uint8_t>(c)]);
  }
  return result;
}

}  // namespace besedka
