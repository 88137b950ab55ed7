// The training run's turns over the held phrase base against the terminal chat's over the disk: the
// same lines, with the same draws, through both must leave the same files, byte for byte, and the
// same conversation state.
#include "ui/console/tool/TrainingSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/TrainingCorpus.h"
#include "support/FixedClock.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"
#include "text/WordLists.h"
#include "ui/console/ConsoleChat.h"
#include "ui/console/DrawScript.h"
#include "ui/console/tool/Train.h"

namespace besedka {
namespace {

using testing::Corpus;
using testing::Draws;
using testing::FixedClock;
using testing::TempFolder;
using Lines = std::vector<std::string>;

// One starting phrase base with the input to run over it. The name becomes the test's suffix, so
// GoogleTest needs it unique and made of letters and digits.
struct Case {
  const char* name;
  // Seeds both the corpus and the draws, so a failing case repeats exactly.
  std::uint32_t seed;
  int lines;
  // The Base files, in UTF-8, written as plain text; none: the shipped default data.
  std::map<std::string, Lines> base;
  // The store holds answered chains that the corpus follows down.
  bool chains = false;
};

class TrainingSessionTest : public ::testing::TestWithParam<Case> {
 protected:
  // Has to run on both folders before either side opens its base, since the final comparison means
  // something only if they start alike. A case with its own base gets just the files it lists, not
  // the default data as well.
  void Prepare(const TempFolder& folder) const {
    const Case& c = GetParam();
    if (c.base.empty()) {
      folder.CopyDefaultData();
      return;
    }
    for (const auto& [name, lines] : c.base) folder.WritePlainLines("Base/" + name, lines);
  }
  // Reads raw bytes instead of parsed lines, so a difference in encoding or line ends also fails
  // the comparison.
  static std::string Read(const TempFolder& folder, const std::string& name) {
    return folder.ReadBytes("Base/" + name);
  }
};

// Runs the whole corpus through the chat first, then through the training session, each in its own
// folder. Files are compared only after both sides have saved, and the state in memory after that.
TEST_P(TrainingSessionTest, LeavesTheFilesAndTheStateTheTerminalChatLeaves) {
  const Case& c = GetParam();
  TempFolder typed;
  TempFolder trained;
  Prepare(typed);
  Prepare(trained);
  const Lines lines = Corpus(c.seed, c.lines);

  // For 300 lines this makes 1800 draws. The training side builds an identical list below, so a
  // side that took one draw more or fewer would choose differently from there on.
  DrawScript chat_draws(Draws(c.seed, 6 * c.lines));
  FixedClock clock;
  std::ostringstream out;
  std::ostringstream err;
  ChatSession session{WorkFolder(typed.path())};
  ConsoleChat console(session, chat_draws, clock, out, err);
  for (const auto& line : lines) {
    // The chat's own spelling of a new dialogue and of a phrase that begins with a slash.
    if (line.empty()) {
      console.HandleLine("/new");
    } else {
      // A corpus line "/да" is typed as "//да", because a single slash would make it a command.
      // The training session takes phrases and not commands, so below it gets the line with its
      // one slash.
      console.HandleLine(line.starts_with('/') ? "/" + line : line);
    }
  }
  // A chat that had ended early would have skipped the remaining lines, and the comparison would
  // then blame the training run.
  ASSERT_FALSE(console.finished());
  // The chat's files may be read only after its pending saves are done.
  console.FinishSaves();
  // Looks for the word that begins a file error, so that a failed save stops the test here with
  // its message instead of showing up as a difference between files.
  ASSERT_EQ(std::string::npos, err.str().find("Cannot")) << err.str();

  DrawScript training_draws(Draws(c.seed, 6 * c.lines));
  TrainingSession training(WorkFolder(trained.path()), training_draws);
  std::map<TurnOutcome, int> outcomes;
  // Counts phrases and not new dialogues. Saves along the way fall after phrases 97, 194 and 291,
  // if the corpus holds that many.
  int sent = 0;
  for (const auto& line : lines) {
    if (line.empty()) {
      training.NewDialogue();
      continue;
    }
    // The session is handed the phrase already converted by TypedPhrase, while the chat above gets
    // the raw UTF-8 line. A first outcome of its kind starts from zero, as operator[] creates the
    // entry.
    ++outcomes[training.Send(TypedPhrase(line))];
    // Saving along the way changes nothing of what the end leaves.
    if (++sent % 97 == 0) training.Save();
  }
  // Writes what was learned after the last save along the way; without it the files would lack the
  // final turns.
  training.Save();

  for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat"}) {
    EXPECT_EQ(Read(typed, name), Read(trained, name)) << name;
  }
  const ChatState& expected = session.state();
  const ChatState& actual = training.state();
  // Equal files alone would not show that the two sides are about to part: the last input, the
  // replies and the depth steer turns that have not happened yet.
  EXPECT_EQ(expected.InputUpper, actual.InputUpper);
  EXPECT_EQ(expected.Reply, actual.Reply);
  EXPECT_EQ(expected.PrevReply, actual.PrevReply);
  EXPECT_EQ(expected.DepthPrefix, actual.DepthPrefix);
  EXPECT_EQ(expected.ContextDepth, actual.ContextDepth);
  // The corpus reaches every kind of turn, so every path was compared.
  for (TurnOutcome outcome :
       {TurnOutcome::kRefused, TurnOutcome::kRepetition, TurnOutcome::kRudeWord,
        TurnOutcome::kLongInput, TurnOutcome::kKeySearch, TurnOutcome::kContinuation,
        TurnOutcome::kHumanTopic, TurnOutcome::kFallback}) {
    // Going down a chain needs answered records below others, which only a case marked with chains
    // promises. The other cases may still reach this outcome, but are not held to it.
    if (outcome == TurnOutcome::kContinuation && !c.chains) continue;
    // An outcome that never came up reads as 0 here and fails with its number, so a change to the
    // corpus or seed that loses a path is noticed.
    EXPECT_GT(outcomes[outcome], 0) << static_cast<int>(outcome);
  }
}

// The second base mixes chains with lines that are empty, lack "^", have an empty key, have no
// answer, repeat a key or trail text after the last ";". The third leaves the store, W1.Dat and
// Povtor.Dat without lines, so both sides must also agree where there is nothing to choose from.
INSTANTIATE_TEST_SUITE_P(Bases, TrainingSessionTest,
                         ::testing::Values(Case{"ShippedData", 7, 300, {}},
                                           Case{"LearnedStoreWithChainsAndIrregularLines",
                                                11,
                                                300,
                                                {{"Words.Dat",
                                                  {"Запас",
                                                   "ПРИВЕТ.^Здравствуй.;Как дела?;",
                                                   "_КАК ДЕЛА?^Хорошо.;Отлично.;",
                                                   "__ХОРОШО.^А ты?;",
                                                   "",
                                                   "нет крышки",
                                                   "_^пусто;",
                                                   "ДА^",
                                                   "ПРИВЕТ.^Привет!;",
                                                   "_ПРИВЕТ.^Опять ты.;",
                                                   "НУ^Ну и ну.;Что ну?;хвост",
                                                   "___ОТЛИЧНО.^Ура!;",
                                                   "ХОРОШО.^Хорошо.;",
                                                   "ЧТО НОВОГО?^Ничего.;",
                                                   "_НИЧЕГО^Совсем?;",
                                                   "__НУ И ЛАДНО^Ладно.;",
                                                   "_ДА^Да?;",
                                                   "__НЕТ^Почему?;",
                                                   "ПОЧЕМУ?^Потому.;",
                                                   "_ПОТОМУ ЧТО^Понятно.;",
                                                   "__НЕ ЗНАЮ^А кто знает?;",
                                                   "МНЕ СКУЧНО^Давай поговорим.;",
                                                   "_РАССКАЖИ^О чём?;",
                                                   "__ЭТО ИНТЕРЕСНО!^Да!;"}},
                                                 {"W1.Dat", {"Не знаю.", "А ты?", "Хорошо."}},
                                                 {"W2.Dat", {"Понятно.", "Как дела?", "Хорошо."}},
                                                 {"Povtor.Dat", {"Ты повторяешься.", "Опять?"}},
                                                 {"X.Dat", {"Не груби."}},
                                                 {"BigString.Dat", {"Слишком длинно."}}},
                                                true},
                                           Case{"EmptyStoreAndFallbackFile",
                                                23,
                                                300,
                                                {{"Words.Dat", {}},
                                                 {"W1.Dat", {}},
                                                 {"W2.Dat", {"Понятно."}},
                                                 {"Povtor.Dat", {}},
                                                 {"X.Dat", {"Не груби."}},
                                                 {"BigString.Dat", {"Слишком длинно."}}}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace besedka
