/*
 * Turns a seed into repeatable chat input and a matching list of random numbers. Draws and Corpus
 * each start their own Lcg, so the same arguments give the same result and neither call disturbs
 * the other. Corpus draws a kind for each turn, builds a line from a fixed phrase table and passes
 * it through IsFarewell before keeping it.
 */
#include "console/TrainingCorpus.h"

#include "text/UpperCyrillic.h"
#include "text/WordLists.h"
#include "ui/console/tool/Train.h"

namespace besedka::testing {
namespace {

bool IsFarewell(const std::string& utf8_line) {
  const std::string upper = UpperCyrillic(TypedPhrase(utf8_line));
  for (const auto& row : FarewellPhrases()) {
    // The test for an empty row keeps an empty phrase from counting as a farewell.
    if (!row.empty() && row == upper) return true;
  }
  return false;
}

}  // namespace

std::vector<int> Draws(std::uint32_t seed, int count) {
  Lcg lcg(seed);
  std::vector<int> values;
  for (int i = 0; i < count; ++i) values.push_back(static_cast<int>(lcg.Below(1000)));
  return values;
}

std::vector<std::string> Corpus(std::uint32_t seed, int count) {
  static const std::vector<std::string> kPhrases = {
      "привет",      "привет.",
      "как дела?",   "хорошо",
      "а ты как?",   "отлично",
      "ну и ладно",  "что нового?",
      "ничего",      "да",
      "нет",         "не знаю",
      "почему?",     "потому что",
      "ладно,",      "ну ладно,",
      "мне скучно",  "это интересно!",
      "расскажи",    "ура!",
      "ну...",       "да ",
      "  привет",    "hello",
      "ёлка",        "ты лох",
      "гад ты",      "я хочу спать",
      "у меня мама", "хорошо.",
      "отлично.",    "а ты?",
      "понятно.",    "как дела? расскажи.",
  };
  Lcg lcg(seed);
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < count) {
    const std::uint32_t kind = lcg.Below(100);
    std::string line;
    if (kind < 10) {
      line = "";
    } else if (kind < 14) {
      // An earlier dialogue again, now that its phrases may have been learned and answered.
      std::size_t end = lines.size();
      while (end > 0 && !lines[end - 1].empty()) --end;
      // With lines "a", "", "b", end stops at 2 and begin goes from 1 to 0, so "a" is replayed.
      // Without an empty line end is 0 and only the new dialogue mark is added.
      std::size_t begin = end > 0 ? end - 1 : 0;
      while (begin > 0 && !lines[begin - 1].empty()) --begin;
      lines.push_back("");
      for (std::size_t i = begin; i < end && static_cast<int>(lines.size()) < count; ++i) {
        if (!lines[i].empty()) lines.push_back(lines[i]);
      }
      continue;
    } else if (kind < 18 && !lines.empty()) {
      line = lines.back();
    } else if (kind < 23) {
      while (line.size() < 220) line += kPhrases[lcg.Below(kPhrases.size())] + " ";
    } else if (kind < 26) {
      line = kPhrases[lcg.Below(kPhrases.size())] + (kind == 23 ? ";" : kind == 24 ? "_" : "^");
    } else if (kind < 28) {
      line = "/" + kPhrases[lcg.Below(kPhrases.size())];
    } else if (kind < 29) {
      line = "раз\rдва";
    } else {
      const std::uint32_t parts = 1 + lcg.Below(3);
      for (std::uint32_t part = 0; part < parts; ++part) {
        if (part > 0) line += " ";
        line += kPhrases[lcg.Below(kPhrases.size())];
      }
    }
    // A dropped farewell adds nothing, so the loop draws again until count is reached.
    if (!IsFarewell(line)) lines.push_back(line);
  }
  return lines;
}

}  // namespace besedka::testing
