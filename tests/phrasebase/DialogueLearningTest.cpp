// Teaching a written dialogue: the two chains in the store's own form, an existing top-level key
// gaining the answer, and the lookup answering down either chain.
#include "phrasebase/DialogueLearning.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "phrasebase/Lookup.h"
#include "phrasebase/PhraseStore.h"
#include "support/ScriptedRandom.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;

// The store held in memory, header first, its lines given and read back in UTF-8.
PhraseStore HeldStore(const Lines& records) {
  Lines lines{"Запас"};
  for (const std::string& record : records) lines.push_back(Utf8ToCp1251(record));
  return PhraseStore(std::move(lines));
}

Lines RecordsOf(const PhraseStore& store) {
  Lines lines;
  const Lines entries = store.Entries();
  for (std::size_t i = 1; i < entries.size(); ++i) lines.push_back(Cp1251ToUtf8(entries[i]));
  return lines;
}

struct TeachCase {
  const char* name;
  Lines before;    // the records before
  Lines dialogue;  // shown lines; "" ends the run there
  Lines after;     // the records afterwards
  std::size_t records;
};

void PrintTo(const TeachCase& c, std::ostream* os) { *os << c.name; }

class Teaching : public ::testing::TestWithParam<TeachCase> {};

TEST_P(Teaching, WritesTheTwoChainsInTheStoresForm) {
  const TeachCase& c = GetParam();
  PhraseStore store = HeldStore(c.before);
  DialogueLearner learner(store);
  for (const std::string& line : c.dialogue) {
    if (line.empty()) {
      learner.End();
    } else {
      learner.Line(Utf8ToCp1251(line));
    }
  }
  learner.End();
  EXPECT_EQ(c.after, RecordsOf(store));
  EXPECT_EQ(c.records, learner.records());
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, Teaching,
    ::testing::Values(
        // L1->L2, L3->L4, L5->L6 at depths 0, 1, 2; then L2->L3, L4->L5 at depths 0, 1.
        TeachCase{"ChainDepths",
                  {"ДА.^Да.;"},
                  {"Один.", "Два.", "Три!", "Четыре?", "Пять.", "Шесть."},
                  {"ДА.^Да.;", "ОДИН.^Два.;", "_ТРИ!^Четыре?;", "__ПЯТЬ.^Шесть.;", "ДВА.^Три!;",
                   "_ЧЕТЫРЕ?^Пять.;"},
                  5},
        TeachCase{"OddLengthEndsTheSecondChainOneShort",
                  {},
                  {"Один.", "Два.", "Три."},
                  {"ОДИН.^Два.;", "ДВА.^Три.;"},
                  2},
        TeachCase{"OneLineDialogueTeachesNothing", {"ДА.^Да.;"}, {"Один."}, {"ДА.^Да.;"}, 0},
        TeachCase{"TwoLinesHaveNoSecondChain", {}, {"Один.", "Два."}, {"ОДИН.^Два.;"}, 1},
        // The existing top-level key gains the answer and moves to the end, its new chain
        // after it; the deeper record with the same key is no top-level key and stays.
        TeachCase{
            "ExistingKeyGainsTheAnswerAndMoves",
            {"ОДИН.^Раз.;", "_ОДИН.^Глубоко.;", "ДА.^Да.;"},
            {"Один.", "Два.", "Три.", "Четыре."},
            {"_ОДИН.^Глубоко.;", "ДА.^Да.;", "ОДИН.^Раз.;Два.;", "_ТРИ.^Четыре.;", "ДВА.^Три.;"},
            3},
        TeachCase{"AnAnswerItHasIsNotAddedTwiceButTheRecordStillMoves",
                  {"ОДИН.^Два.;", "ДА.^Да.;"},
                  {"Один.", "Два.", "Три.", "Четыре."},
                  {"ДА.^Да.;", "ОДИН.^Два.;", "_ТРИ.^Четыре.;", "ДВА.^Три.;"},
                  2},
        TeachCase{"AKeyWithoutAnswersGainsItsFirst",
                  {"ДВА.^"},
                  {"Один.", "Два.", "Три."},
                  {"ОДИН.^Два.;", "ДВА.^Три.;"},
                  2},
        // A broken run: each part is a dialogue of its own, at depth 0 again.
        TeachCase{"AnEndedRunStartsNewChains",
                  {},
                  {"Один.", "Два.", "Три.", "", "Четыре.", "Пять."},
                  {"ОДИН.^Два.;", "ДВА.^Три.;", "ЧЕТЫРЕ.^Пять.;"},
                  3}),
    [](const auto& info) { return std::string(info.param.name); });

// The chat's lookup, from a fresh state, over what was taught: a user who takes either side is
// answered with the next line, key search first and then down the chain.
TEST(TaughtDialogue, IsAnsweredDownEitherChain) {
  PhraseStore store = HeldStore({"ПРОЧЕЕ.^Прочее.;"});
  DialogueLearner learner(store);
  const Lines dialogue{"Привет!", "Здравствуй.", "Как дела?", "Хорошо.", "А у тебя?", "Тоже."};
  for (const std::string& line : dialogue) learner.Line(Utf8ToCp1251(line));
  learner.End();

  // The user opens with the first line, or with the second.
  for (const std::size_t first : {std::size_t{0}, std::size_t{1}}) {
    testing::ScriptedRandom random({0, 0, 0});
    int depth = 0;
    int line = 0;
    for (std::size_t said = first; said + 1 < dialogue.size(); said += 2) {
      std::string reply;
      const Answered answered =
          LookUpPhrase(store, random, UpperCyrillic(Utf8ToCp1251(dialogue[said])),
                       ChainPosition{.depth = depth, .line = line}, reply);
      EXPECT_EQ(said == first ? Answered::kByKey : Answered::kDownTheChain, answered)
          << "line " << said;
      EXPECT_EQ(dialogue[said + 1], Cp1251ToUtf8(reply)) << "line " << said;
    }
  }
}

}  // namespace
}  // namespace besedka
