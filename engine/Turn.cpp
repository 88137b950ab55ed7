#include "engine/Turn.h"

#include <optional>
#include <utility>

#include "engine/PhraseIntake.h"
#include "history/Transcript.h"
#include "phrasebase/DiskPhraseBase.h"
#include "phrasebase/Fallback.h"
#include "phrasebase/Learning.h"
#include "phrasebase/Lookup.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/ReplyFiles.h"
#include "text/ContainsFragment.h"
#include "text/UpperCyrillic.h"
#include "text/WordLists.h"

namespace besedka {
namespace {

// A shown phrase this long or longer may get a reply from "Base\BigString.Dat".
constexpr size_t kLongPhrase = 110;

bool AnyRowFound(const std::vector<std::string>& rows, std::string_view text) {
  for (size_t row = 1; row < rows.size(); ++row) {
    if (ContainsFragment(text, rows[row])) return true;
  }
  return false;
}

// The fixed order of checks that decides the reply. Leaves Reply set (or, for a human topic
// without an answer, untouched) for the output.
TurnOutcome DecideReply(ChatState& state, TurnHost& host, PhraseBase& base, Random& random,
                        const std::string& shown, const std::optional<std::string>& prev_user_line,
                        const std::string& key_candidate) {
  const auto draw_from = [&](std::string_view file_name) {
    return DrawRow(base.Replies(file_name).list(), random);
  };
  if (prev_user_line && shown == *prev_user_line) {
    state.Reply = draw_from(files::kRepeatReplies);
    return TurnOutcome::kRepetition;
  }
  // The built-in list, whatever the exchange buffer of the self-talk mode holds.
  if (AnyRowFound(RudeWords(), state.InputUpper)) {
    state.Reply = draw_from(files::kRudeReplies);
    return TurnOutcome::kRudeWord;
  }
  const bool human_topic = AnyRowFound(HumanTopicWords(), state.InputUpper);

  const int gate = random.RandomBelow(6);
  const bool long_input_tested = gate == 0 || gate == 2 || gate == 3 || gate == 4;
  if (long_input_tested && shown.size() >= kLongPhrase) {
    state.Reply = draw_from(files::kLongReplies);
    return TurnOutcome::kLongInput;
  }

  const Answered answered = LookUpPhrase(
      base.Store(), random, state.InputUpper,
      ChainPosition{.depth = state.ContextDepth, .line = state.ContextLine}, state.Reply);
  if (answered == Answered::kByKey) return TurnOutcome::kKeySearch;
  if (answered == Answered::kDownTheChain) return TurnOutcome::kContinuation;
  // The bot repeats its last utterance: nothing is learned and no stock reply is drawn.
  if (human_topic) return TurnOutcome::kHumanTopic;

  if (FallBack(base, random, shown, state.PrevReply, state.Reply) ==
      FallbackOutcome::kHandOverToLearning) {
    Learn(base.Store(), state.DepthPrefix,
          LearnInput{.key_candidate = key_candidate,
                     .shown_phrase = shown,
                     .view_line_count = host.ViewLineCount(),
                     .input_upper = state.InputUpper,
                     .prev_reply_upper = state.PrevReplyUpper});
  }
  return TurnOutcome::kFallback;
}

// What a turn on disk learned is written once the turn is over, however it ends: its two saves of
// the store as one.
bool IsFarewell(std::string_view input_upper) {
  const auto& rows = FarewellPhrases();
  for (size_t row = 1; row < rows.size(); ++row) {
    if (rows[row] == input_upper) return true;
  }
  return false;
}

}  // namespace

std::string ShownForm(std::string_view phrase) {
  std::string shown(phrase);
  if (shown.empty()) return ".";
  const auto first = static_cast<unsigned char>(shown.front());
  if (IsRussianLower(first)) shown.front() = static_cast<char>(UpperCyrillicByte(first));
  switch (shown.back()) {
    case ',':
      shown.back() = '.';
      break;
    case '!':
    case '?':
    case '.':
      break;
    default:
      shown += '.';
  }
  return shown;
}

TurnOutcome RunTurn(ChatState& state, TurnHost& host, const TurnContext& context) {
  DiskPhraseBase base(context.folder, context.store, context.saves, context.fallbacks);
  TurnOutcome outcome{};
  try {
    outcome = RunTurn(state, host, base, context.random);
  } catch (...) {
    // What the turn changed before it failed is saved all the same. Should that fail too, the
    // turn's own failure is the one to report; the changes stay asked for and go with the next
    // save.
    try {
      context.store.StartSaving();
    } catch (...) {
    }
    throw;
  }
  context.store.StartSaving();
  return outcome;
}

TurnOutcome RunTurn(ChatState& state, TurnHost& host, PhraseBase& base, Random& random) {
  const Mode mode = host.CurrentMode();
  PhraseIntake intake = TakePhrase(mode == Mode::kCpuUser ? host.InputLine() : host.ExchangeText());
  switch (intake.outcome) {
    case PhraseIntake::Outcome::kPhrase:
      break;
    case PhraseIntake::Outcome::kReserved:
      host.RefuseReservedInput();
      return TurnOutcome::kRefused;
    case PhraseIntake::Outcome::kEmpty:
      // An empty exchange text is no one's phrase; an input line of only control bytes or
      // spaces is the user's, and is refused.
      if (mode == Mode::kCpuUser) host.RefuseEmptyInput();
      return TurnOutcome::kNoPhrase;
  }
  const std::string phrase = std::move(intake.phrase);

  random.Reseed();
  // Read before the turn adds to the view; with fewer than two lines there is no previous phrase.
  const int view_lines = host.ViewLineCount();
  std::optional<std::string> prev_user_line;
  if (view_lines >= 2) prev_user_line = host.ViewLine(view_lines - 2);
  host.SetCursors(Cursor::kHourGlass);

  state.InputUpper = UpperCyrillic(phrase);
  if (!state.PrevReplyUpper.empty()) state.PrevReplyUpper = UpperCyrillic(state.PrevReplyUpper);
  const std::string shown = ShownForm(phrase);

  host.PlayCue(Cue::kUserLine);
  host.AppendToView(shown, host.UserLook());
  host.AppendToTranscript(Transcript::UserEntry(shown));
  const std::string key_candidate = shown;

  const TurnOutcome outcome =
      DecideReply(state, host, base, random, shown, prev_user_line, key_candidate);

  host.PlayCue(Cue::kReply);
  host.AppendToView(state.Reply, host.ReplyLook());
  host.AppendToTranscript(Transcript::CpuEntry(state.Reply));
  host.SetCursors(Cursor::kNo);
  // A reply that could not be published leaves the turn unfinished: nothing below happens.
  if (mode == Mode::kCpuCpu) host.PublishReply(state.Reply);
  state.PrevReply = state.Reply;
  state.PrevReplyUpper = state.Reply;
  host.ClearInput();
  state.PauseTicks = 0;
  // Self-talk is ended by the mode switch or the menu, never by the other copy's words.
  if (mode == Mode::kCpuUser && IsFarewell(state.InputUpper)) host.StartFarewellClose();
  return outcome;
}

}  // namespace besedka
