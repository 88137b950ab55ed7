// Stores to search and the search made by hand to hold the searches to: what the phrase store
// window's search must find.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/LineSearch.h"
#include "text/Cp1251.h"

namespace besedka::testing {

using Lines = std::vector<std::string>;
using Rows = std::vector<std::uint32_t>;

// The search as a reader would make it by hand: each record's text without its depth prefix,
// folded, looked through for the folded text.
inline Rows Walk(const Lines& lines, std::string_view text) {
  const std::string folded = FoldForSearch(text);
  Rows rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    line.remove_prefix(std::min(line.find_first_not_of('_'), line.size()));
    if (FoldForSearch(line).find(folded) != std::string::npos) {
      rows.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return rows;
}

// Records of Russian phrases at changing depths, with irregular lines among them; at 10^5 records
// a pass over the text runs through many slices of it.
inline Lines Generated(std::size_t records) {
  const std::vector<std::string> words = {"привет", "Пока",  "как",   "ДЕЛА",  "ёлка",
                                          "ежик",   "туман", "OKAY",  "приём", "Прибой",
                                          "дом",    "кот",   "слово", "ответ", "да"};
  Lines lines{Utf8ToCp1251("Фразы Собеседника")};
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (std::size_t r = 0; r < records; ++r) {
    std::string line(next(4), '_');
    for (std::uint32_t w = 0, n = 1 + next(5); w < n; ++w) line += words[next(15)] + " ";
    line += "^";
    for (std::uint32_t a = 0, n = next(4); a < n; ++a) line += words[next(15)] + ".;";
    if (next(50) == 0) line = "строка без знака " + words[next(15)];
    lines.push_back(Utf8ToCp1251(line));
  }
  return lines;
}

}  // namespace besedka::testing
