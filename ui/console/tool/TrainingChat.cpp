/*
 * Runs dialogue turns over phrase files held in memory. Send puts the phrase in the view, has
 * DecideReply pick a reply and keeps that reply as the previous one for the next turn. DecideReply
 * tries repetition, rude words, long input, stored records and last the stock lists; the first
 * that applies ends the turn. Changes to the lists and the store stay in memory until Save.
 */
#include "ui/console/tool/TrainingChat.h"

#include <utility>
#include <vector>

#include "engine/Turn.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/Record.h"
#include "phrasebase/ReplyFiles.h"
#include "phrasebase/StorageForm.h"
#include "text/ContainsFragment.h"
#include "text/UpperCyrillic.h"
#include "text/WordLists.h"

namespace besedka {
namespace {

// A shown phrase this long or longer may get a reply from "Base\BigString.Dat".
constexpr size_t kLongPhrase = 110;

std::vector<std::string> LoadEntries(const std::filesystem::path& path) {
  PhraseList list;
  list.Load(path);
  return std::move(list.entries());
}

PhraseList LoadList(const std::filesystem::path& path) {
  PhraseList list;
  list.Load(path);
  return list;
}

bool AnyRowFound(const std::vector<std::string>& rows, std::string_view text) {
  for (size_t row = 1; row < rows.size(); ++row) {
    if (ContainsFragment(text, rows[row])) return true;
  }
  return false;
}

}  // namespace

void TrainingChat::FlatFile::Load(std::filesystem::path file) {
  path = std::move(file);
  list.Load(path);
  for (int i = 1; i < list.Count(); ++i) ++later[list.Get(i)];
}

void TrainingChat::FlatFile::Append(const std::string& text) {
  const int before = list.Count();
  list.Append(text);
  // Counting starts at the first new index, but index 0 stays uncounted: after 5 entries it starts
  // at 5, after none at 1.
  for (int i = before > 0 ? before : 1; i < list.Count(); ++i) ++later[list.Get(i)];
  changed = true;
}

void TrainingChat::ViewTail::Append(const std::string& text) {
  PhraseList lines;
  lines.Append(text);
  for (auto& line : lines.entries()) {
    before_last = std::move(last);
    last = std::move(line);
    ++count;
  }
}

// Members are initialised in the order the class declares them, so store_path_ must stay declared
// before store_, which is loaded through it.
TrainingChat::TrainingChat(const WorkFolder& folder, Random& random)
    : random_(random),
      store_path_(folder.Resolve(files::kWords)),
      store_(LoadEntries(store_path_)),
      repeat_replies_(LoadList(folder.Resolve(files::kRepeatReplies))),
      rude_replies_(LoadList(folder.Resolve(files::kRudeReplies))),
      long_replies_(LoadList(folder.Resolve(files::kLongReplies))) {
  questions_.Load(folder.Resolve(files::kQuestionReplies));
  statements_.Load(folder.Resolve(files::kStatementReplies));
}

TurnOutcome TrainingChat::Send(const std::string& phrase) {
  if (HoldsReservedCharacter(phrase)) return TurnOutcome::kRefused;

  random_.Reseed();
  std::optional<std::string> prev_user_line;
  // Read before the phrase is appended, while the view still ends in the last phrase and its
  // reply; afterwards before_last would be a line of the reply.
  if (view_.count >= 2) prev_user_line = view_.before_last;

  state_.InputUpper = UpperCyrillic(phrase);
  if (!state_.PrevReplyUpper.empty()) state_.PrevReplyUpper = UpperCyrillic(state_.PrevReplyUpper);
  const std::string shown = ShownForm(phrase);
  view_.Append(shown);

  const TurnOutcome outcome = DecideReply(shown, prev_user_line);

  view_.Append(state_.Reply);
  state_.PrevReply = state_.Reply;
  state_.PrevReplyUpper = state_.Reply;
  state_.PauseTicks = 0;
  return outcome;
}

void TrainingChat::NewDialogue() { view_.Clear(); }

TurnOutcome TrainingChat::DecideReply(const std::string& shown,
                                      const std::optional<std::string>& prev_user_line) {
  if (prev_user_line && shown == *prev_user_line) {
    state_.Reply = DrawRow(repeat_replies_, random_);
    return TurnOutcome::kRepetition;
  }
  if (AnyRowFound(RudeWords(), state_.InputUpper)) {
    state_.Reply = DrawRow(rude_replies_, random_);
    return TurnOutcome::kRudeWord;
  }
  const bool human_topic = AnyRowFound(HumanTopicWords(), state_.InputUpper);

  const int gate = random_.RandomBelow(6);
  // Gates 1 and 5 skip the length test. The gate is drawn before the length is looked at, so short
  // phrases use up a draw too.
  const bool long_input_tested = gate == 0 || gate == 2 || gate == 3 || gate == 4;
  if (long_input_tested && shown.size() >= kLongPhrase) {
    state_.Reply = DrawRow(long_replies_, random_);
    return TurnOutcome::kLongInput;
  }

  const TurnOutcome found = LookUp();
  if (found != TurnOutcome::kFallback) return found;
  // The bot repeats its last utterance: nothing is learned and no stock reply is drawn.
  if (human_topic) return TurnOutcome::kHumanTopic;
  if (FallBack(shown)) Learn(shown);
  return TurnOutcome::kFallback;
}

TurnOutcome TrainingChat::LookUp() { return state_.ContextDepth > 0 ? Continue() : SearchKeys(); }

// The place must hold a record with an answer, as the record is used unchecked; both callers pick
// such places. Answers count from 1, so three of them give a number from 1 to 3.
void TrainingChat::Answer(TrainingStore::Place place) {
  const std::optional<Record> record = ParseRecord(store_.Line(place));
  const int number = random_.RandomBelow(record->AnswerCount()) + 1;
  state_.Reply = std::string(record->Answer(number));
  state_.ContextDepth += 1;
}

TurnOutcome TrainingChat::SearchKeys() {
  const TrainingStore::Place place = store_.FindTopLevelKey(state_.InputUpper);
  if (place == TrainingStore::kNone) return TurnOutcome::kFallback;
  Answer(place);
  context_ = place;
  return TurnOutcome::kKeySearch;
}

// Walks on from the last answered record to one at the open depth whose key is in the phrase.
// After a top-level answer the depth is 1, so a "_" record can answer and make it 2. context_
// moves with the walk, so records passed over are not tried again in this chain.
TurnOutcome TrainingChat::Continue() {
  for (;;) {
    const TrainingStore::Place next = store_.Next(context_);
    if (next == TrainingStore::kNone) break;
    context_ = next;
    const std::string& line = store_.Line(next);
    if (line.empty()) continue;
    if (line.front() != '_') break;
    const std::optional<Record> record = ParseRecord(line);
    if (!record) continue;
    if (record->depth != state_.ContextDepth || !record->HasAnswer()) continue;
    if (ContainsFragment(state_.InputUpper, record->key)) {
      Answer(next);
      return TurnOutcome::kContinuation;
    }
  }
  state_.ContextDepth = 0;
  return SearchKeys();
}

// The phrase's last character picks the list replied from and checked for the phrase; a "?"
// anywhere in the previous reply picks the list it is added to, which may be the other one. A new
// phrase with no previous reply is neither added nor learned.
bool TrainingChat::FallBack(const std::string& shown) {
  const bool question = !shown.empty() && shown.back() == '?';
  const FlatFile& replies = question ? questions_ : statements_;
  state_.Reply = DrawRow(replies.list, random_);
  if (replies.HoldsAfterFirst(shown)) return true;
  if (state_.PrevReply.empty()) return false;
  const bool after_question = state_.PrevReply.find('?') != std::string::npos;
  (after_question ? questions_ : statements_).Append(shown);
  return true;
}

void TrainingChat::Learn(const std::string& shown) {
  if (store_.HoldsFullKey(state_.InputUpper)) return;
  // A dialogue's first phrase starts a new chain; every later one goes one level deeper.
  if (view_.count <= 2) {
    state_.DepthPrefix.clear();
  } else {
    state_.DepthPrefix += '_';
  }
  // Under the prefix "_" a phrase X becomes "_X^", a key without answers, which lookups pass over
  // until it gains one.
  store_.Append(state_.DepthPrefix + UpperCyrillic(shown) + "^");
  store_changed_ = true;

  if (state_.PrevReplyUpper.empty()) return;
  const TrainingStore::Place place = store_.FindKey(state_.PrevReplyUpper);
  if (place == TrainingStore::kNone) return;
  // The record that gains an answer moves to the end of the file.
  std::string line = store_.Line(place);
  // Remove wipes the stored text, so the copy has to be taken first. "K^a;" and the phrase b give
  // "K^a;b;".
  store_.Remove(place);
  store_.Append(line + shown + ";");
}

void TrainingChat::Save() {
  FileBatch batch;
  if (store_changed_) batch.Add(store_path_, WriteStorageForm(store_.Entries()));
  for (FlatFile* file : {&questions_, &statements_}) {
    if (file->changed) batch.Add(file->path, WriteStorageForm(file->list.entries()));
  }
  batch.Commit();
  // Cleared after the commit: if that throws, the flags stay set and the next Save writes the same
  // files again.
  store_changed_ = false;
  questions_.changed = false;
  statements_.changed = false;
}

}  // namespace besedka
