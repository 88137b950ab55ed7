// `besedka train --dialogue`: each line taught as the reply to the one before it, through the
// intake every phrase takes; lines the chat never learns end the chain and are counted; the
// summary, the dialogue limit, and the other files left untouched.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "ui/console/DrawScript.h"
#include "ui/console/tool/Train.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

struct DialogueCase {
  const char* name;
  Lines before;      // the store's records before, after its header
  std::string text;  // the file
  Lines after;       // the records afterwards
  // The summary's line of what was never learned, or "" when it has none.
  std::string never;
};

void PrintTo(const DialogueCase& c, std::ostream* os) { *os << c.name; }

class DialogueTraining : public testing::BaseFolderTest<::testing::TestWithParam<DialogueCase>> {
 protected:
  DialogueTraining() {
    Write("W1.Dat", {"Не знаю."});
    Write("W2.Dat", {"Понятно."});
    for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat"}) {
      Write(name, {"Строка."});
    }
  }

  Result Run(const std::string& text, int dialogue_lines = 0) {
    temp_.WriteBytes("lines.txt", text);
    DrawScript zeros({});
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return Train(
          WorkFolder(temp_.path()),
          TrainOptions{
              .file = temp_ / "lines.txt", .dialogue_lines = dialogue_lines, .dialogue = true},
          zeros, out, err);
    });
  }
};

TEST_P(DialogueTraining, WritesTheChainsAndCountsWhatItNeverLearns) {
  const DialogueCase& c = GetParam();
  Lines before{"Запас"};
  before.insert(before.end(), c.before.begin(), c.before.end());
  Write("Words.Dat", before);
  const std::string replies = Bytes("W1.Dat") + Bytes("W2.Dat");
  const Result result = Run(c.text);
  ASSERT_EQ(0, result.status) << result.err;
  Lines after{"Запас"};
  after.insert(after.end(), c.after.begin(), c.after.end());
  EXPECT_EQ(after, Read("Words.Dat"));
  // No turn ran: no stock reply was drawn or learned.
  EXPECT_EQ(replies, Bytes("W1.Dat") + Bytes("W2.Dat"));
  const std::size_t at = result.out.find("Never learned");
  if (c.never.empty()) {
    EXPECT_EQ(std::string::npos, at) << result.out;
  } else {
    ASSERT_NE(std::string::npos, at) << result.out;
    EXPECT_EQ(c.never, result.out.substr(at, result.out.find('\n', at) + 1 - at));
  }
  EXPECT_EQ("", result.err);
}

constexpr const char* kNoneNever =
    "Never learned, each ending its chain: %s with a rude word, %s on a human topic, %s with "
    "\"^\", \"_\" or \";\", %s longer than the input line's 255 characters.\n";

std::string Never(int rude, int human, int reserved, int too_long) {
  std::string line = kNoneNever;
  for (const int n : {rude, human, reserved, too_long}) {
    line.replace(line.find("%s"), 2, std::to_string(n));
  }
  return line;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogues, DialogueTraining,
    ::testing::Values(
        DialogueCase{"ChainDepths",
                     {},
                     "Раз.\nДва.\nТри.\nЧетыре.\nПять.\nШесть.\nСемь.\n",
                     {"РАЗ.^Два.;", "_ТРИ.^Четыре.;", "__ПЯТЬ.^Шесть.;", "ДВА.^Три.;",
                      "_ЧЕТЫРЕ.^Пять.;", "__ШЕСТЬ.^Семь.;"},
                     ""},
        // The shown form: a capital and a full stop made, the key that form upper-cased.
        DialogueCase{"KeysAndAnswersInTheirShownForm",
                     {},
                     "привет\nкак дела?\n",
                     {"ПРИВЕТ.^Как дела?;"},
                     ""},
        // The top-level key gains the answer and moves to the end with its chain after it;
        // the record of the same key deeper down, and the others, stay as they were.
        DialogueCase{
            "ExistingKeyGainsTheAnswer",
            {"РАЗ.^Один.;", "_РАЗ.^Глубже.;", "ДА.^Да.;"},
            "Раз.\nДва.\nТри.\nЧетыре.\n",
            {"_РАЗ.^Глубже.;", "ДА.^Да.;", "РАЗ.^Один.;Два.;", "_ТРИ.^Четыре.;", "ДВА.^Три.;"},
            ""},
        DialogueCase{"AKnownAnswerIsNotAddedTwice",
                     {"РАЗ.^Два.;", "ДА.^Да.;"},
                     "Раз.\nДва.\n",
                     {"ДА.^Да.;", "РАЗ.^Два.;"},
                     ""},
        // A rude line is neither the answer of the line before nor a key: the line after it
        // starts a new chain at depth 0.
        DialogueCase{"RudeLineEndsTheChain",
                     {},
                     "Раз.\nДва.\nТы болван.\nТри.\nЧетыре.\n",
                     {"РАЗ.^Два.;", "ТРИ.^Четыре.;"},
                     Never(1, 0, 0, 0)},
        DialogueCase{"HumanTopicEndsTheChain",
                     {},
                     "Раз.\nДва.\nТри.\nСегодня жарко.\nЧетыре.\nПять.\n",
                     {"РАЗ.^Два.;", "ДВА.^Три.;", "ЧЕТЫРЕ.^Пять.;"},
                     Never(0, 1, 0, 0)},
        DialogueCase{"ReservedCharactersEndTheChain",
                     {},
                     "Раз.\nДва^три.\nЧетыре.\nПять_шесть.\nСемь.\nВосемь;\nДевять.\nДесять.\n",
                     {"ДЕВЯТЬ.^Десять.;"},
                     Never(0, 0, 3, 0)},
        DialogueCase{"LongLineEndsTheChain",
                     {},
                     "Раз.\nДва.\n" + std::string(300, 'a') + "\nТри.\nЧетыре.\n",
                     {"РАЗ.^Два.;", "ТРИ.^Четыре.;"},
                     Never(0, 0, 0, 1)},
        DialogueCase{
            "OneLineDialoguesTeachNothing", {"ДА.^Да.;"}, "Раз.\n\nДва.\n", {"ДА.^Да.;"}, ""},
        // Tabs become spaces, control bytes and escape sequences are dropped, as for every
        // phrase; a line of nothing but control bytes is no line of the dialogue.
        DialogueCase{"TheIntakeCleansEachLine",
                     {},
                     "Раз\tдва.\nТри\x07.\n\x1b[31mЧетыре.\x1b[0m\n\x01\x02\nПять.\n",
                     {"РАЗ ДВА.^Три.;", "_ЧЕТЫРЕ.^Пять.;", "ТРИ.^Четыре.;"},
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogueTraining, SumsUpTheDialogues) {
  Write("Words.Dat", {"Запас"});
  const Result result = Run("Раз.\nДва.\nТри.\n\nЧетыре.\nБолван!\nПять.\n");
  ASSERT_EQ(0, result.status) << result.err;
  const std::string file = (temp_ / "lines.txt").string();
  const std::string expected =
      "Trained on " + file +
      " as dialogues: 7 lines, 2 dialogues.\n"
      "The longest dialogue: 3 lines, from line 1.\n"
      "5 lines taken as the reply to the line before or the line after; 2 records of the "
      "phrase store written or given an answer.\n" +
      Never(1, 0, 0, 0) + "Base/Words.Dat now holds 2 learned phrases.\n";
  ASSERT_EQ(expected, result.out.substr(0, expected.size()));
  EXPECT_TRUE(std::regex_match(result.out.substr(expected.size()),
                               std::regex(R"(5 lines in \d+\.\d\d s: \d+ per second\.\n)")))
      << result.out;
}

// --dialogue-lines cuts a dialogue as an empty line would: each part has chains of its own.
TEST_F(DialogueTraining, DialogueLinesStartsNewChains) {
  Write("Words.Dat", {"Запас"});
  const Result result = Run("Раз.\nДва.\nТри.\nЧетыре.\nПять.\n", 2);
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ((Lines{"Запас", "РАЗ.^Два.;", "ТРИ.^Четыре.;"}), Read("Words.Dat"));
}

TEST_F(DialogueTraining, WarnsOfALongDialogueBeforeItStarts) {
  Write("Words.Dat", {"Запас"});
  std::string text = "Начало.\n\n";
  for (int i = 0; i < 1001; ++i) text += "Строка " + std::to_string(i) + ".\n";
  const Result result = Run(text);
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(result.err.starts_with("besedka: warning: " + (temp_ / "lines.txt").string() +
                                     " line 3 starts a dialogue of 1001 lines;"))
      << result.err;
}

}  // namespace
}  // namespace besedka
