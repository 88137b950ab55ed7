/*
 * Runs whole turns through RunTurn against a fake host, a scripted random source and a small
 * phrase base in a temporary folder. A test sets the mode, text, state and draws first, runs one
 * or more turns, then reads back the view, transcript, host events, state or Base files. The
 * state, the host and the files live on between the turns of one test, so an earlier phrase can
 * decide what a later one gets, through the previous reply, the repetition check or a learned
 * line. The topic fixtures derive from TurnTest and add a table of cases.
 */
#include "engine/IdleTick.h"
#include "engine/Turn.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "history/IdleRemarks.h"
#include "io/FileError.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "support/BaseFolder.h"
#include "support/ExpectFileError.h"
#include "support/FakeTurnHost.h"
#include "support/Printers.h"
#include "support/ScriptedRandom.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using testing::FakeTurnHost;
using testing::ScriptedRandom;
using Lines = std::vector<std::string>;

// The literals here are UTF-8, while the chat state and the view hold code page 1251 bytes, so
// expected text goes through Cp and text read back goes through Utf.
std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }
std::string Utf(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

// A small Base folder: every reply file holds lines that tell where a reply came from.
class TurnTest : public testing::BaseFolderTest<> {
 protected:
  // temp_ belongs to the base class and so exists before these members are built. The small base
  // is written in the body, after store_ has been given the path of its file.
  TurnTest() : folder_(temp_.path()), store_(folder_.Resolve(files::kWords)) {
    testing::WriteSmallBase(temp_);
  }

  // The bytes of every file a turn may write, to show that a turn wrote none.
  Lines Snapshot() const {
    // Compared as raw bytes, so that even a changed line ending counts as a write.
    return {temp_.ReadBytes("Base/Words.Dat"), temp_.ReadBytes("Base/W1.Dat"),
            temp_.ReadBytes("Base/W2.Dat")};
  }
  // Drops the TurnOutcome; a test that needs it calls RunTurn with the same context itself.
  void Run() { RunTurn(state_, host_, TurnContext{folder_, store_, random_}); }
  // Reaches the turn in user mode. In Mode::kCpuCpu the phrase comes from SetExchange instead, and
  // what was typed is ignored.
  void Say(std::string_view utf8) {
    host_.SetInput(utf8);
    Run();
  }
  // Gives both copies the same mixed-case text, as a finished turn leaves them; the next turn
  // upper-cases PrevReplyUpper when it starts.
  void SetPrevReply(std::string_view utf8) { state_.PrevReply = state_.PrevReplyUpper = Cp(utf8); }
  // Needs a line in the view, since with none the index would be -1. A refused phrase adds no
  // line.
  std::string LastViewLine() const { return Utf(host_.view.Get(host_.view.Count() - 1)); }

  // Declared before store_ because members are initialised in this order and store_ takes its path
  // from folder_.Resolve.
  WorkFolder folder_;
  PhraseStore store_;
  ScriptedRandom random_;
  FakeTurnHost host_;
  ChatState state_;
};

// --- The shown form and the upper-cased copy ------------------------------------------------

struct NormalisationCase {
  const char* typed;
  const char* shown;
  // Taken from the typed text, not the shown one, so the added period is missing and a final comma
  // is kept.
  const char* input_upper;
};

void PrintTo(const NormalisationCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class TurnNormalisation : public TurnTest,
                          public ::testing::WithParamInterface<NormalisationCase> {};

TEST_P(TurnNormalisation, ShowsTheCapitalisedPunctuatedPhraseAndKeepsItUpperCasedBare) {
  const auto& c = GetParam();
  Say(c.typed);
  EXPECT_EQ(c.shown, Utf(host_.view.Get(0)));
  EXPECT_EQ(std::string("USER:     ") + c.shown, Utf(host_.transcript.lines().Get(0)));
  EXPECT_EQ(c.input_upper, Utf(state_.InputUpper));
  // ShownForm alone has to agree with what the turn put in the view; both sides are code page 1251
  // here.
  EXPECT_EQ(Cp(c.shown), ShownForm(Cp(c.typed)));
}

// A phrase that ends in a period, question mark or exclamation mark keeps its ending; a final
// comma gives way to a period, and the other endings get one added. A trailing space counts as an
// ending like a letter does, hence "Да .". A leading space takes the place of the first letter, so
// "  привет" is not capitalised, and neither is the Latin "hello".
INSTANTIATE_TEST_SUITE_P(
    Phrases, TurnNormalisation,
    ::testing::Values(NormalisationCase{"привет", "Привет.", "ПРИВЕТ"},
                      NormalisationCase{"hello", "hello.", "hello"},
                      NormalisationCase{"ёлка", "Ёлка.", "ЁЛКА"},
                      NormalisationCase{"  привет", "  привет.", "  ПРИВЕТ"},
                      NormalisationCase{"ну ладно,", "Ну ладно.", "НУ ЛАДНО,"},
                      NormalisationCase{"как дела?", "Как дела?", "КАК ДЕЛА?"},
                      NormalisationCase{"ура!", "Ура!", "УРА!"},
                      NormalisationCase{"ну...", "Ну...", "НУ..."},
                      NormalisationCase{"да ", "Да .", "ДА "},
                      NormalisationCase{"5 минут", "5 минут.", "5 МИНУТ"},
                      // Other Cyrillic lower-case letters of the code page stay as they are.
                      NormalisationCase{"ђак", "ђак.", "ђАК"}));

TEST(ShownForm, OfNothingIsAPeriod) { EXPECT_EQ(".", ShownForm("")); }

// --- Repetition -------------------------------------------------------------------------

struct RepetitionCase {
  const char* name;
  // The lines already in the view when the phrase comes, oldest first.
  Lines view_before;  // UTF-8
  const char* typed;
  bool repeated;
};

void PrintTo(const RepetitionCase& c, std::ostream* os) { *os << c.name; }

class TurnRepetition : public TurnTest, public ::testing::WithParamInterface<RepetitionCase> {};

// With "Привет." and "Понятно." in the view, typing "привет" gives the shown form "Привет.", which
// equals the line before the reply, so the turn answers with the repeat reply. The comparison is
// made before the phrase's own echo is added: with the echo counted, the second-to-last line would
// be "Понятно." and the phrase would pass as new.
TEST_P(TurnRepetition, ComparesTheShownPhraseWithTheSecondToLastViewLine) {
  const auto& c = GetParam();
  for (const auto& line : c.view_before) host_.view.Append(Cp(line));
  Say(c.typed);
  EXPECT_EQ(c.repeated ? "Ты повторяешься." : "Понятно.", LastViewLine());
}

// Shown forms are compared, so a typed period makes no difference and an exclamation mark does. An
// idle remark pushes the old phrase one line further up, out of reach of the check.
INSTANTIATE_TEST_SUITE_P(
    Views, TurnRepetition,
    ::testing::Values(
        RepetitionCase{"SameWords", {"Привет.", "Понятно."}, "привет", true},
        RepetitionCase{"TypedAsShown", {"Привет.", "Понятно."}, "Привет.", true},
        RepetitionCase{"OtherPunctuation", {"Привет.", "Понятно."}, "привет!", false},
        RepetitionCase{"EmptyView", {}, "привет", false},
        // With one line there is no second-to-last line, whatever that line says.
        RepetitionCase{"OneLine", {"Привет."}, "привет", false},
        RepetitionCase{"AfterIdleRemark", {"Привет.", "Понятно.", "Помолчим?"}, "привет", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(TurnTest, RepetitionDrawsOnlyTheRepeatReplyAndLearnsNothing) {
  SetPrevReply("Как дела?");
  Say("привет");
  const Lines before = Snapshot();
  // Clears the first turn's draws, so the list below holds the second turn's alone: one draw with
  // range 1 for the repeat reply and no 6 for the length gate. The repetition check therefore has
  // to come before the gate.
  random_.requests.clear();
  Say("привет");
  EXPECT_EQ("Ты повторяешься.", LastViewLine());
  EXPECT_EQ(std::vector<int>{1}, random_.requests);
  EXPECT_EQ(before, Snapshot());
}

// --- How the turn found its reply ------------------------------------------------------------

struct OutcomeCase {
  const char* name;
  Lines store;        // the records after the header
  Lines view_before;  // UTF-8
  int context_depth;  // the open chain, from line 1
  std::string typed;
  std::vector<int> draws;
  TurnOutcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class TurnOutcomes : public TurnTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(TurnOutcomes, SaysWhichCheckGaveTheReply) {
  const auto& c = GetParam();
  Lines store{"Phrases"};
  store.insert(store.end(), c.store.begin(), c.store.end());
  Write("Words.Dat", store);
  for (const auto& line : c.view_before) host_.view.Append(Cp(line));
  state_.ContextDepth = c.context_depth;
  // Set for each case, though rows with a depth of 0 have no open chain for it to point into.
  state_.ContextLine = 1;
  for (int value : c.draws) random_.Queue({value});
  host_.SetInput(c.typed);
  EXPECT_EQ(c.outcome, RunTurn(state_, host_, TurnContext{folder_, store_, random_}));
}

INSTANTIATE_TEST_SUITE_P(
    Turns, TurnOutcomes,
    ::testing::Values(OutcomeCase{.name = "Stock",
                                  .store = {},
                                  .view_before = {},
                                  .context_depth = 0,
                                  .typed = "ну",
                                  .draws = {},
                                  .outcome = TurnOutcome::kFallback},
                      OutcomeCase{.name = "Repetition",
                                  .store = {},
                                  .view_before = {"Привет.", "Понятно."},
                                  .context_depth = 0,
                                  .typed = "привет",
                                  .draws = {},
                                  .outcome = TurnOutcome::kRepetition},
                      OutcomeCase{.name = "Rude",
                                  .store = {},
                                  .view_before = {},
                                  .context_depth = 0,
                                  .typed = "ты лох",
                                  .draws = {},
                                  .outcome = TurnOutcome::kRudeWord},
                      OutcomeCase{.name = "Long",
                                  .store = {},
                                  .view_before = {},
                                  .context_depth = 0,
                                  .typed = "ну " + std::string(110, 'a'),
                                  .draws = {0},
                                  .outcome = TurnOutcome::kLongInput},
                      OutcomeCase{.name = "Key",
                                  .store = {"ПРИВЕТ^Здравствуй.;"},
                                  .view_before = {},
                                  .context_depth = 0,
                                  .typed = "привет",
                                  .draws = {},
                                  .outcome = TurnOutcome::kKeySearch},
                      OutcomeCase{.name = "Chain",
                                  .store = {"ПРИВЕТ^Здравствуй.;", "_КАК ДЕЛА^Хорошо.;"},
                                  .view_before = {},
                                  .context_depth = 1,
                                  .typed = "как дела",
                                  .draws = {},
                                  .outcome = TurnOutcome::kContinuation},
                      // The chain ends without an answer; the key search then answers.
                      OutcomeCase{.name = "KeyAfterTheChain",
                                  .store = {"ПРИВЕТ^Здравствуй.;", "_КАК ДЕЛА^Хорошо.;"},
                                  .view_before = {},
                                  .context_depth = 1,
                                  .typed = "привет",
                                  .draws = {},
                                  .outcome = TurnOutcome::kKeySearch},
                      OutcomeCase{.name = "HumanTopic",
                                  .store = {},
                                  .view_before = {},
                                  .context_depth = 0,
                                  .typed = "мама",
                                  .draws = {},
                                  .outcome = TurnOutcome::kHumanTopic},
                      OutcomeCase{.name = "Refused",
                                  .store = {},
                                  .view_before = {},
                                  .context_depth = 0,
                                  .typed = "a^b",
                                  .draws = {},
                                  .outcome = TurnOutcome::kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TurnTest, EmptyExchangeTextIsNoPhrase) {
  host_.mode = Mode::kCpuCpu;
  EXPECT_EQ(TurnOutcome::kNoPhrase, RunTurn(state_, host_, TurnContext{folder_, store_, random_}));
}

// --- Rude words, the long-input gate and human topics --------------------------------------

struct ReplySourceCase {
  const char* name;
  std::string typed;
  // Values for the turn's draws, the gate's first. The default lets a row leave the field out.
  std::vector<int> draws = {};
  const char* reply;
};

void PrintTo(const ReplySourceCase& c, std::ostream* os) { *os << c.name; }

class TurnReplySource : public TurnTest, public ::testing::WithParamInterface<ReplySourceCase> {};

// The checks run in a fixed order and the first that applies supplies the reply: a rude word goes
// before long input, and long input before the stock replies.
TEST_P(TurnReplySource, TakesTheReplyFromTheFirstCheckThatApplies) {
  const auto& c = GetParam();
  for (int value : c.draws) random_.Queue({value});
  Say(c.typed);
  EXPECT_EQ(c.reply, LastViewLine());
}

// 110 letters reach the length limit by themselves, so words put before them still leave a long
// phrase.
const std::string kLongTail(110, 'a');

// The expected replies differ by source, so the text tells which check answered. In
// RudeBeforeLongInput the queued 0 would make the gate choose the long reply if the rude-word
// check had not answered first. "ты гад" stays unmatched although its shown form ends in a period,
// so the check has to work on the typed text.
INSTANTIATE_TEST_SUITE_P(
    Phrases, TurnReplySource,
    ::testing::Values(
        ReplySourceCase{.name = "RudeAfterSpace", .typed = "ты лох", .reply = "Не груби."},
        // The row " ЛОХ" needs the space before it.
        ReplySourceCase{.name = "RudeRowNeedsItsSpace", .typed = "лох", .reply = "Понятно."},
        ReplySourceCase{.name = "TwoSpacesHideTheRow", .typed = "ты  лох", .reply = "Понятно."},
        // Every ГАД row needs a following space or punctuation, typed.
        ReplySourceCase{.name = "BareStemIsNoRow", .typed = "ты гад", .reply = "Понятно."},
        ReplySourceCase{
            .name = "TypedPeriodCompletesTheRow", .typed = "ты гад.", .reply = "Не груби."},
        // The rude-word check comes before the gate, so even a long phrase is rude first.
        ReplySourceCase{.name = "RudeBeforeLongInput",
                        .typed = "ты лох " + kLongTail,
                        .draws = {0},
                        .reply = "Не груби."},
        ReplySourceCase{.name = "LongInput",
                        .typed = "ну " + kLongTail,
                        .draws = {0},
                        .reply = "Слишком длинно."}),
    [](const auto& info) { return info.param.name; });

struct GateCase {
  size_t shown_length;
  // The value drawn from the range 0 to 5: 0, 2, 3 and 4 test the length, 1 and 5 skip the test.
  int gate;
  bool long_reply;
};

void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.shown_length << " characters, gate " << c.gate;
}

class TurnGate : public TurnTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(TurnGate, TestsTheLengthOnFourOfSixDrawsFrom110Characters) {
  const auto& c = GetParam();
  random_.Queue({c.gate});
  // The shown phrase gets a period, which counts.
  Say(std::string(c.shown_length - 1, 'a'));
  // Guards the arithmetic above: Latin letters take one byte each, so for 110 the input is 109
  // letters plus the period. If this were off by one, the boundary rows would test the wrong
  // length.
  ASSERT_EQ(c.shown_length, host_.view.Get(0).size());
  EXPECT_EQ(c.long_reply ? "Слишком длинно." : "Понятно.", LastViewLine());
  // For a phrase that is neither a repetition nor rude, the first draw is the gate's, with range
  // 6. It is made for a short phrase as well.
  EXPECT_EQ(6, random_.requests.at(0));
}

// The limit lies between 109 and 110. At 109 none of the listed draws brings the long reply; at
// 110 it depends on the draw, and a draw of 5 lets even 200 characters through.
INSTANTIATE_TEST_SUITE_P(Lengths, TurnGate,
                         ::testing::Values(GateCase{109, 0, false}, GateCase{109, 2, false},
                                           GateCase{109, 3, false}, GateCase{109, 4, false},
                                           GateCase{109, 1, false}, GateCase{110, 0, true},
                                           GateCase{110, 2, true}, GateCase{110, 3, true},
                                           GateCase{110, 4, true}, GateCase{110, 1, false},
                                           GateCase{110, 5, false}, GateCase{200, 5, false}));

TEST_F(TurnTest, LongInputIsAnsweredFromTheStoreOnlyWhenTheGateSkipsTheLengthTest) {
  Write("Words.Dat", {"Phrases", "ПРИВЕТ.^Здравствуй.;"});
  // Draw 4 tests the length, and that test comes before the store search, so the matching record
  // is not used.
  random_.Queue({4});
  Say("привет. " + kLongTail);
  EXPECT_EQ("Слишком длинно.", LastViewLine());
  random_.Queue({1});
  // The added word keeps this phrase different from the first one, which now stands second to last
  // in the view and would be answered as a repetition. Draw 1 skips the length test, so the search
  // gets to find the key "ПРИВЕТ." inside the phrase.
  Say("ну привет. " + kLongTail);
  EXPECT_EQ("Здравствуй.", LastViewLine());
}

TEST_F(TurnTest, HumanTopicWithAStoreAnswerIsAnsweredFromTheStore) {
  Write("Words.Dat", {"Phrases", "МАМА^Мама — это святое.;"});
  // Taken after Write, so it already holds the record and the comparison covers the turn alone.
  const Lines before = Snapshot();
  Say("мама");
  EXPECT_EQ("Мама — это святое.", LastViewLine());
  EXPECT_EQ(before, Snapshot());
}

// With no answer in the store, a human topic repeats the previous reply. In a first turn that is
// still empty, so an empty line is shown, and the transcript gets the CPU prefix with nothing
// after it.
TEST_F(TurnTest, HumanTopicWithoutAnswerInTheFirstTurnShowsAnEmptyLine) {
  const Lines before = Snapshot();
  Say("мама");
  EXPECT_EQ((Lines{"Мама.", ""}), host_.ViewText());
  EXPECT_EQ((Lines{"USER:     Мама.", "CPU:     "}), host_.TranscriptText());
  EXPECT_EQ(before, Snapshot());
  // The gate is drawn, the store searched; no stock reply is drawn.
  EXPECT_EQ(std::vector<int>{6}, random_.requests);
}

TEST_F(TurnTest, HumanTopicWithoutAnswerRepeatsTheLastReplyAndWritesNothing) {
  // Gate 0 tests the length of a phrase too short to matter; 1 then picks the second line of the
  // statement replies, "Как дела?", which the second turn must repeat.
  random_.Queue({0, 1});
  Say("скажи что-нибудь");
  ASSERT_EQ("Как дела?", LastViewLine());
  const Lines before = Snapshot();
  Say("я человек");
  EXPECT_EQ("Как дела?", LastViewLine());
  EXPECT_EQ(before, Snapshot());
}

// The idle remark takes the place of the previous reply, so a human topic without an answer
// repeats the remark and not the reply of the last turn.
TEST_F(TurnTest, HumanTopicWithoutAnswerRepeatsAnIdleRemarkShownSinceTheLastTurn) {
  Say("скажи что-нибудь");
  random_.Queue({89});  // a threshold of 90, reached by a count of 89 plus this tick
  // Set after Say, because a completed turn puts the count back to 0.
  state_.PauseTicks = 89;
  ASSERT_TRUE(IdleTick(state_, host_, folder_, random_));
  Say("я человек");
  EXPECT_EQ("Помолчим?", LastViewLine());
  EXPECT_EQ(Cp("Помолчим?"), state_.PrevReply);
}

// --- Farewells --------------------------------------------------------------------------

struct FarewellCase {
  const char* typed;
  bool farewell;
};

void PrintTo(const FarewellCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class TurnFarewell : public TurnTest, public ::testing::WithParamInterface<FarewellCase> {};

// The farewell has to be the last event, so the reply is shown and the input cleared before the
// close starts.
TEST_P(TurnFarewell, StartsTheCloseAfterTheTurnOnAWholePhraseMatch) {
  Say(GetParam().typed);
  EXPECT_EQ(GetParam().farewell ? 1 : 0, host_.farewells);
  if (GetParam().farewell) {
    EXPECT_EQ("farewell", host_.events.back());
  }
}

// The whole upper-cased phrase is matched as typed: "Пока!" becomes "ПОКА!" and matches, while one
// trailing space or a question mark is enough to miss. Since Latin letters keep their case, "BY"
// has to be typed in capitals.
INSTANTIATE_TEST_SUITE_P(Phrases, TurnFarewell,
                         ::testing::Values(FarewellCase{"пока", true}, FarewellCase{"Пока!", true},
                                           FarewellCase{"ВСЁ ПОКА", true},
                                           FarewellCase{"пока пока", true},
                                           FarewellCase{"ну пока!", true}, FarewellCase{"BY", true},
                                           FarewellCase{"пока?", false},
                                           // е is not ё
                                           FarewellCase{"все пока", false},
                                           // Latin letters are not upper-cased
                                           FarewellCase{"by", false}, FarewellCase{"пока ", false},
                                           FarewellCase{"ну пока?", false}));

// --- The output ---------------------------------------------------------------------------

TEST_F(TurnTest, EffectsComeInTheirOrderAndTheReplyBecomesThePreviousOne) {
  host_.mode = Mode::kCpuCpu;
  host_.SetExchange("пока");
  // A value other than 0, so that the reset at the end of the turn can be seen.
  state_.PauseTicks = 33;
  Run();
  // Publishing comes after the reply is shown and before the input is cleared, so a failed publish
  // leaves the reply visible and the input untouched. "пока" would be a farewell if typed, yet no
  // farewell event ends this list.
  EXPECT_EQ((Lines{"cursors HourGlass", "cue UserLine", "view Пока.", "transcript USER:     Пока.",
                   "cue Reply", "view Понятно.", "transcript CPU:     Понятно.", "cursors No",
                   "publish Понятно.", "clear input"}),
            host_.events);
  EXPECT_EQ(1, random_.reseeds);
  EXPECT_EQ((std::vector<LineLook>{FakeTurnHost::kUserLook, FakeTurnHost::kReplyLook}),
            host_.view_looks);
  EXPECT_EQ(Cp("Понятно."), state_.PrevReply);
  // Upper-cased only when the next turn starts.
  EXPECT_EQ(Cp("Понятно."), state_.PrevReplyUpper);
  EXPECT_EQ(0, state_.PauseTicks);
}

// Clearing the input is part of both modes, while publishing the reply belongs to self-talk.
TEST_F(TurnTest, UserModeClearsTheInputAndPublishesNothing) {
  Say("привет");
  EXPECT_EQ("", host_.input_line);
  EXPECT_EQ(1, host_.input_clears);
  EXPECT_TRUE(host_.published.empty());
  EXPECT_EQ((std::vector<Cursor>{Cursor::kHourGlass, Cursor::kNo}), host_.cursors);
  EXPECT_EQ((std::vector<Cue>{Cue::kUserLine, Cue::kReply}), host_.cues);
}

// --- Failures -------------------------------------------------------------------------------

struct FailureCase {
  const char* name;
  const char* missing;  // file of Base
  Lines view_before = {};
  std::string typed;
  std::vector<int> draws = {};
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TurnFailure : public TurnTest, public ::testing::WithParamInterface<FailureCase> {};

// A missing file is noticed after the echo and before the reply, so the turn stops halfway. What
// came before the failure stays: the phrase in the view and the transcript, and the hourglass
// cursor. What belongs to the end of a turn does not happen: no reply, no cleared input, no reset
// of the pause count and no farewell.
TEST_P(TurnFailure, MissingFileEndsTheTurnAfterTheEchoAndKeepsTheRest) {
  const auto& c = GetParam();
  std::filesystem::remove(temp_ / (std::string("Base/") + c.missing));
  for (const auto& line : c.view_before) host_.view.Append(Cp(line));
  for (int value : c.draws) random_.Queue({value});
  // This and the pause count below are markers: a turn that ran to its end would replace both.
  SetPrevReply("Как дела?");
  state_.PauseTicks = 7;

  EXPECT_FILE_ERROR(Say(c.typed), kCannotOpen, temp_.path() / "Base" / c.missing);
  const std::string shown = Utf(ShownForm(Cp(c.typed)));
  Lines view = c.view_before;
  view.push_back(shown);
  EXPECT_EQ(view, host_.ViewText());
  EXPECT_EQ(Lines{"USER:     " + shown}, host_.TranscriptText());
  EXPECT_EQ(std::vector<Cursor>{Cursor::kHourGlass}, host_.cursors);
  EXPECT_EQ(std::vector<Cue>{Cue::kUserLine}, host_.cues);
  // The phrase stays in the input line, so it can be sent again without retyping.
  EXPECT_EQ(Cp(c.typed), host_.input_line);
  EXPECT_EQ(0, host_.input_clears);
  EXPECT_EQ(7, state_.PauseTicks);
  EXPECT_EQ(0, host_.farewells);
  EXPECT_EQ(Cp("Как дела?"), state_.PrevReply);
  // The upper-casing is done at the start of the turn, so this copy has changed although PrevReply
  // has not.
  EXPECT_EQ(Cp("КАК ДЕЛА?"), state_.PrevReplyUpper);
}

// Each row steers the turn to the file that is missing. For the stock reply a statement reads
// W2.Dat and a question W1.Dat; Povtor.Dat needs the two view lines that make "привет" a
// repetition; BigString.Dat needs a long phrase, here 121 shown characters, and a gate draw of 0.
INSTANTIATE_TEST_SUITE_P(
    Files, TurnFailure,
    ::testing::Values(
        // A farewell that fails is not recognised.
        FailureCase{.name = "StatementReplies", .missing = "W2.Dat", .typed = "пока"},
        FailureCase{.name = "QuestionReplies", .missing = "W1.Dat", .typed = "как дела?"},
        FailureCase{.name = "Store", .missing = "Words.Dat", .typed = "привет"},
        FailureCase{.name = "RudeReplies", .missing = "X.Dat", .typed = "ты лох"},
        FailureCase{.name = "RepeatReplies",
                    .missing = "Povtor.Dat",
                    .view_before = {"Привет.", "Понятно."},
                    .typed = "привет"},
        FailureCase{.name = "LongReplies",
                    .missing = "BigString.Dat",
                    .typed = std::string(120, 'a'),
                    .draws = {0}}),
    [](const auto& info) { return info.param.name; });

TEST_F(TurnTest, UnpublishedReplyIsShownButTheTurnIsNotCompleted) {
  host_.mode = Mode::kCpuCpu;
  host_.SetExchange("пока");
  // Makes the fake host fail when it publishes, at a point where the reply is already in the view.
  host_.publish_fails_at = "/no/such/folder/Txt.Dat";
  SetPrevReply("Как дела?");
  state_.PauseTicks = 5;
  EXPECT_FILE_ERROR(Run(), kCannotCreate, "/no/such/folder/Txt.Dat");
  EXPECT_EQ((Lines{"Пока.", "Понятно."}), host_.ViewText());
  EXPECT_EQ((Lines{"USER:     Пока.", "CPU:     Понятно."}), host_.TranscriptText());
  // Unlike a missing file, this failure comes after the second cursor change.
  EXPECT_EQ((std::vector<Cursor>{Cursor::kHourGlass, Cursor::kNo}), host_.cursors);
  // PrevReply is replaced after publishing, so a failure there leaves the old one even though the
  // new reply has been shown.
  EXPECT_EQ(Cp("Как дела?"), state_.PrevReply);
  EXPECT_EQ(Cp("КАК ДЕЛА?"), state_.PrevReplyUpper);
  EXPECT_EQ(0, host_.input_clears);
  EXPECT_EQ(5, state_.PauseTicks);
  EXPECT_EQ(0, host_.farewells);
}

// --- What never becomes a turn ----------------------------------------------------------------

struct RefusalCase {
  Mode mode;
  const char* text;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TurnRefusal : public TurnTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TurnRefusal, PhraseWithAReservedCharacterIsRefusedBeforeAnythingElse) {
  host_.mode = GetParam().mode;
  // Both sources get the text, so the mode alone decides which of them the turn reads.
  host_.SetInput(GetParam().text);
  host_.SetExchange(GetParam().text);
  const Lines before = Snapshot();
  Run();
  // A single event: no cursor change, no cue and no echo come before the refusal.
  EXPECT_EQ(Lines{"refuse"}, host_.events);
  EXPECT_EQ(0, random_.reseeds);
  // Still empty, since the phrase is refused before the turn stores its upper-cased copy.
  EXPECT_EQ("", state_.InputUpper);
  EXPECT_EQ(before, Snapshot());
}

// These characters give Words.Dat its structure: ^ parts a key from its answers, ; ends an answer,
// and leading underscores mark the depth in a chain. A learned phrase that held one of them could
// be read back as a different record.
INSTANTIATE_TEST_SUITE_P(Texts, TurnRefusal,
                         ::testing::Values(RefusalCase{Mode::kCpuUser, "при^вет"},
                                           RefusalCase{Mode::kCpuUser, "под_чёркнуто"},
                                           RefusalCase{Mode::kCpuUser, "раз; два"},
                                           RefusalCase{Mode::kCpuCpu, "ответ;\r\n"}));

// Nothing, control bytes alone or white space alone: no phrase. Typed, it is refused through the
// host (the window clears its line); as the other copy's exchange text it does nothing at all.
// A turn before it, so that a phrase that got through would be learned.
struct BlankCase {
  Mode mode;
  const char* text;
};

void PrintTo(const BlankCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TurnBlank : public TurnTest, public ::testing::WithParamInterface<BlankCase> {};

TEST_P(TurnBlank, IsNoPhraseAndChangesNothing) {
  Say("привет");
  const Lines view = host_.ViewText();
  const Lines before = Snapshot();
  // A copy, because RunTurn changes state_ in place.
  const ChatState state = state_;
  const int reseeds = random_.reseeds;
  // The fake host goes on collecting events, so those of the first turn have to go before the
  // comparison below.
  host_.events.clear();

  host_.mode = GetParam().mode;
  // In self-talk mode the input line holds ordinary text, which would appear in the view if the
  // turn read it instead of the exchange text.
  host_.SetInput(GetParam().mode == Mode::kCpuUser ? GetParam().text : "typed meanwhile");
  host_.SetExchange(GetParam().text);
  EXPECT_EQ(TurnOutcome::kNoPhrase, RunTurn(state_, host_, TurnContext{folder_, store_, random_}));
  EXPECT_EQ(GetParam().mode == Mode::kCpuUser ? Lines{"refuse empty"} : Lines{}, host_.events);
  EXPECT_EQ(reseeds, random_.reseeds);
  EXPECT_EQ(state.InputUpper, state_.InputUpper);
  EXPECT_EQ(state.PrevReply, state_.PrevReply);
  EXPECT_EQ(view, host_.ViewText());
  EXPECT_EQ(before, Snapshot());
}

// The first row has printable brackets and letters in it, but they belong to escape sequences.
// Dropping just the control bytes would leave "[A[B" as a phrase, so the sequences have to go as a
// whole.
INSTANTIATE_TEST_SUITE_P(Texts, TurnBlank,
                         ::testing::Values(BlankCase{Mode::kCpuUser, "\x1b[A\x1b[B\x08\x7f"},
                                           BlankCase{Mode::kCpuUser, "   "},
                                           BlankCase{Mode::kCpuUser, "\t"},
                                           BlankCase{Mode::kCpuUser, " \t \x07 "},
                                           BlankCase{Mode::kCpuCpu, ""},
                                           BlankCase{Mode::kCpuCpu, "   \r\n"},
                                           BlankCase{Mode::kCpuCpu, "\t \r\n\r\n \r\n"}));

// --- The self-talk mode's phrase ------------------------------------------------------------

// A phrase with a line break would be learned as a record split in two, its second half a key
// nobody said: the exchange text is one line, its final break dropped.
TEST_F(TurnTest, ExchangeTextIsOneLineWithoutItsFinalBreak) {
  host_.mode = Mode::kCpuCpu;
  host_.SetExchange("привет\r\n");
  Run();
  EXPECT_EQ((Lines{"Привет.", "Понятно."}), host_.ViewText());
  EXPECT_EQ((Lines{"USER:     Привет.", "CPU:     Понятно."}), host_.TranscriptText());
  // Neither the line break nor the period added for display gets into the upper-cased copy.
  EXPECT_EQ(Cp("ПРИВЕТ"), state_.InputUpper);
  EXPECT_EQ(std::vector<std::string>{Cp("Понятно.")}, host_.published);
}

TEST_F(TurnTest, ExchangeTextsBreaksInsideBecomeOneSpaceEach) {
  host_.mode = Mode::kCpuCpu;
  // Two breaks in a row between the halves still give one space, so a run of CR and LF counts as
  // one break. The break at the end gives none.
  host_.SetExchange("как дела\r\n\r\nа у тебя\r\n");
  Run();
  EXPECT_EQ((Lines{"Как дела а у тебя.", "Понятно."}), host_.ViewText());
  EXPECT_EQ(Cp("КАК ДЕЛА А У ТЕБЯ"), state_.InputUpper);
}

// Self-talk is ended by the mode switch or the menu, not by what the other copy says.
TEST_F(TurnTest, ExchangeTextIsNeverAFarewellButMeetsTheBuiltInRudeWords) {
  host_.mode = Mode::kCpuCpu;
  host_.SetExchange("пока\r\n");
  Run();
  EXPECT_EQ(0, host_.farewells);
  // The second turn shows that leaving out the farewell check does not leave out the rude-word
  // check.
  host_.SetExchange("ты лох\r\n");
  Run();
  EXPECT_EQ("Не груби.", LastViewLine());
}

// --- A dialogue with the phrase base --------------------------------------------------------

TEST_F(TurnTest, FiveTurnsLearnTheChainAndAnswerFromIt) {
  // Makes "хорошо" the answer to a question, so the first turn adds it to W1.Dat.
  SetPrevReply("Как дела?");
  // Per turn: the gate, then the stock reply's row or the answer's number.
  random_.Queue({3, 0, 1, 2, 5, 1, 0, 0, 1, 0});
  // Turn 2 is a question and draws row 2 of W1.Dat, which is the "Хорошо." learned in turn 1. Turn
  // 3 follows that reply, so "Отлично." is learned as an answer to the key "ХОРОШО."; its own
  // reply is row 1 of W2.Dat. Turn 4 contains that key and gets answer 0 of the record. Turn 5
  // finds no answer in the store and falls back to row 0 of W2.Dat.
  const std::vector<std::pair<const char*, const char*>> turns = {{"хорошо", "Понятно."},
                                                                  {"а ты как?", "Хорошо."},
                                                                  {"отлично", "Как дела?"},
                                                                  {"хорошо. а у тебя?", "Отлично."},
                                                                  {"ну и ладно", "Понятно."}};
  for (const auto& [typed, reply] : turns) {
    Say(typed);
    EXPECT_EQ(reply, LastViewLine()) << typed;
    if (std::string_view(typed) == "хорошо. а у тебя?") {
      EXPECT_EQ(1, state_.ContextDepth);
      // The record answered from (its number counts the places of records moved before it).
      EXPECT_EQ("ХОРОШО.^Отлично.;", Utf(store_.Line(state_.ContextLine)));
    }
  }
  // The last turn got a stock reply, which leaves no chain open.
  EXPECT_EQ(0, state_.ContextDepth);
  // A phrase that has no answer yet is stored as a key with nothing after the ^. "хорошо. а у
  // тебя?" is in none of the three files: the turn that was answered from the store did not save
  // it.
  EXPECT_EQ((Lines{"Phrases", "_А ТЫ КАК?^", "ХОРОШО.^Отлично.;", "___НУ И ЛАДНО.^",
                   "__ОТЛИЧНО.^Ну и ладно.;"}),
            Read("Words.Dat"));
  // A learned phrase goes to W1.Dat when the reply before it was a question and to W2.Dat when it
  // was a statement: "Хорошо." followed "Как дела?", while "А ты как?", "Отлично." and "Ну и
  // ладно." followed "Понятно.", "Хорошо." and "Отлично.". New lines are added at the end, in the
  // order they were said, so the row numbers of earlier lines stay valid for the queued draws.
  EXPECT_EQ((Lines{"Не знаю.", "А ты?", "Хорошо."}), Read("W1.Dat"));
  EXPECT_EQ((Lines{"Понятно.", "Как дела?", "А ты как?", "Отлично.", "Ну и ладно."}),
            Read("W2.Dat"));
}

}  // namespace
}  // namespace besedka
