// The phrase store's record parsing and the lookup and learning walks over any store: a few
// phrases in a row are looked up and, when the store has no answer, learned, and every step is
// compared with a plain model of the rules written from the design, record by record, and with
// the store held for a training run. Nothing may crash, hang or differ, and the store on disk (its
// file and journal) must read back as the model's list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ChatState.h"
#include "engine/PhraseIntake.h"
#include "engine/Turn.h"
#include "phrasebase/Learning.h"
#include "phrasebase/Lookup.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/Record.h"
#include "phrasebase/RecordError.h"
#include "phrasebase/RecordGrammar.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreHeader.h"
#include "text/ContainsFragment.h"
#include "text/UpperCyrillic.h"

namespace besedka::fuzz {
namespace {

// The same draws for the code and the model: a list handed out in order, each taken modulo n.
class Replay : public Random {
 public:
  explicit Replay(const std::vector<int>& draws) : draws_(draws) {}
  void Reseed() override {}
  int RandomBelow(int n) override {
    if (n <= 0) return 0;
    const int value = next_ < draws_.size() ? draws_[next_++] : 0;
    return value % n;
  }

 private:
  const std::vector<int>& draws_;
  std::size_t next_ = 0;
};

// ---- The model ---------------------------------------------------------------------------------

struct ModelRecord {
  std::size_t depth;
  std::string key;       // after the prefix, up to the first "^" after the first character
  std::string full_key;  // the whole text before that "^"
  bool answered;         // something follows the "^", and a ";" follows it
};

std::optional<ModelRecord> ModelParse(const std::string& line) {
  if (line.empty()) return std::nullopt;
  std::size_t depth = 0;
  while (depth < line.size() && line[depth] == '_') ++depth;
  const std::size_t caret = line.find('^', 1);
  if (caret == std::string::npos || caret <= depth) return std::nullopt;
  return ModelRecord{depth, line.substr(depth, caret - depth), line.substr(0, caret),
                     line.find(';', caret + 1) != std::string::npos};
}

// Answer `number`, from 1: the text after its delimiter up to the next ";".
std::string ModelAnswerNumber(const std::string& line, int number) {
  std::size_t start = line.find('^', 1) + 1;
  for (int k = 2; k <= number; ++k) {
    // The delimiter of answer k is the (k - 1)-th ";" of the whole line.
    std::size_t seen = 0, at = 0;
    for (at = 0; at < line.size(); ++at) {
      if (line[at] == ';' && ++seen == static_cast<std::size_t>(k - 1)) break;
    }
    start = at + 1;
  }
  return line.substr(start, line.find(';', start) - start);
}

std::string ModelAnswer(const std::string& line, Random& random) {
  const std::size_t answers = CountOf(line, ';');
  return ModelAnswerNumber(line, random.RandomBelow(static_cast<int>(answers)) + 1);
}

void CheckRecordParsing(const std::string& line) {
  const auto record = ParseRecord(line);
  const auto model = ModelParse(line);
  Require(record.has_value() == model.has_value(), "a line is a record as the model says");
  if (!record) return;
  Require(static_cast<std::size_t>(record->depth) == model->depth, "the depth is the model's");
  Require(record->key == model->key && record->full_key == model->full_key,
          "the key is the model's");
  Require(record->HasAnswer() == model->answered, "having an answer is as the model says");
  const int answers = record->AnswerCount();
  Require(static_cast<std::size_t>(answers) == CountOf(line, ';'), "one answer per \";\"");
  if (!model->answered) return;
  for (int k = 1; k <= answers; ++k) {
    Require(record->Answer(k) == ModelAnswerNumber(line, k), "each answer is the model's");
  }
}

bool ModelKeySearch(ChatState& s, const std::vector<std::string>& list, Random& random) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto record = ModelParse(list[i]);
    if (!record || !record->answered) continue;
    if (ContainsFragment(s.InputUpper, record->full_key)) {
      s.Reply = ModelAnswer(list[i], random);
      s.ContextDepth += 1;
      s.ContextLine = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool ModelLookUp(ChatState& s, const std::vector<std::string>& list, Random& random) {
  if (s.ContextDepth <= 0) return ModelKeySearch(s, list, random);
  for (;;) {
    s.ContextLine += 1;
    if (s.ContextLine >= static_cast<int>(list.size())) break;
    const std::string& line = list[static_cast<std::size_t>(s.ContextLine)];
    if (line.empty()) continue;
    if (line.front() != '_') break;
    std::size_t depth = 0;
    while (depth < line.size() && line[depth] == '_') ++depth;
    if (depth != static_cast<std::size_t>(s.ContextDepth)) continue;
    const auto record = ModelParse(line);
    if (!record || !record->answered) continue;
    if (ContainsFragment(s.InputUpper, record->key)) {
      s.Reply = ModelAnswer(line, random);
      s.ContextDepth += 1;
      return true;
    }
  }
  s.ContextDepth = 0;
  return ModelKeySearch(s, list, random);
}

void ModelAppend(std::vector<std::string>& list, std::string_view text) {
  PhraseList lines;
  lines.Append(text);
  list.insert(list.end(), lines.entries().begin(), lines.entries().end());
}

void ModelLearn(ChatState& s, std::vector<std::string>& list, const std::string& shown,
                int view_lines) {
  // An empty file gets its header before its first record.
  if (list.empty()) list.emplace_back(kStoreHeader);
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto record = ModelParse(list[i]);
    if (record && record->full_key == s.InputUpper) return;
  }
  if (view_lines <= 2) {
    s.DepthPrefix.clear();
  } else {
    s.DepthPrefix += '_';
  }
  ModelAppend(list, s.DepthPrefix + UpperCyrillic(shown) + "^");
  if (s.PrevReplyUpper.empty()) return;
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto record = ModelParse(list[i]);
    if (record && record->key == s.PrevReplyUpper) {
      const std::string line = list[i];
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      ModelAppend(list, line + shown + ";");
      return;
    }
  }
}

// ---- The run -----------------------------------------------------------------------------------

bool LookUp(StoreAccess& store, ChatState& s, Random& random) {
  return LookUpPhrase(store, random, s.InputUpper,
                      ChainPosition{.depth = s.ContextDepth, .line = s.ContextLine},
                      s.Reply) != Answered::kNone;
}

void LearnFrom(StoreAccess& store, ChatState& s, const std::string& shown, int view_lines) {
  Learn(store, s.DepthPrefix,
        LearnInput{.key_candidate = shown,
                   .shown_phrase = shown,
                   .view_line_count = view_lines,
                   .input_upper = s.InputUpper,
                   .prev_reply_upper = s.PrevReplyUpper});
}

// The store keeps the places of the lines it took out, so its line numbers may run ahead of the
// model's: the chain's line is compared by the record it names, while a chain goes on (once it
// ended, its line is never read).
bool SameState(const ChatState& a, const StoreAccess& store, const ChatState& b,
               const std::vector<std::string>& model) {
  if (a.Reply != b.Reply || a.ContextDepth != b.ContextDepth || a.DepthPrefix != b.DepthPrefix) {
    return false;
  }
  if (a.ContextDepth == 0) return true;
  return b.ContextLine >= 0 && b.ContextLine < static_cast<int>(model.size()) &&
         store.Line(a.ContextLine) == model[static_cast<std::size_t>(b.ContextLine)];
}

// Text that a turn can hand to the phrase base: what its intake makes, without a control byte or
// a reserved character.
std::string Phrase(FuzzedDataProvider& data) {
  std::string text = CleanPhraseText(data.ConsumeRandomLengthString(64));
  std::erase_if(text, [](char c) { return c == '^' || c == '_' || c == ';'; });
  return text.empty() ? std::string(".") : text;
}

}  // namespace
}  // namespace besedka::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace besedka;
  using namespace besedka::fuzz;
  FuzzedDataProvider provider(data, size);
  EmptyScratchFolder();
  const auto path = ScratchFolder() / "Words.Dat";

  const std::string store_bytes = provider.ConsumeRandomLengthString(4096);
  // Half the time the store is the system's own RTF of those lines, half the time raw bytes.
  std::vector<std::string> model = ReadStorageForm(store_bytes);
  WriteFile(path, provider.ConsumeBool() ? WriteStorageForm(model) : store_bytes);

  for (const auto& line : model) CheckRecordParsing(line);

  ChatState state;
  state.ContextDepth = provider.ConsumeIntegralInRange(0, 6);
  state.ContextLine = provider.ConsumeIntegralInRange(0, static_cast<int>(model.size()) + 2);
  state.DepthPrefix.assign(provider.ConsumeIntegralInRange<std::size_t>(0, 4), '_');
  ChatState expected = state;
  std::vector<int> draws;
  for (int i = 0; i < 16; ++i) draws.push_back(provider.ConsumeIntegralInRange(0, 1000));

  PhraseStore store(path);
  Replay random(draws);
  Replay model_random(draws);
  // The store held for a training run, over the same lines: its line numbers may differ from
  // the file's once a line was taken out, everything else must not.
  PhraseStore held(model);
  ChatState held_state = state;
  Replay held_random(draws);
  const int steps = provider.ConsumeIntegralInRange(1, 4);
  for (int step = 0; step < steps; ++step) {
    const std::string phrase = Phrase(provider);
    const int view_lines = provider.ConsumeIntegralInRange(1, 5);
    state.InputUpper = expected.InputUpper = UpperCyrillic(phrase);
    const std::string shown = ShownForm(phrase);

    held_state.InputUpper = state.InputUpper;
    const bool found = LookUp(store, state, random);
    Require(found == ModelLookUp(expected, model, model_random), "lookup finds as the model");
    Require(found == LookUp(held, held_state, held_random), "the held store finds as the file");
    Require(held_state.Reply == state.Reply && held_state.ContextDepth == state.ContextDepth,
            "the held store answers as the file");
    Require(SameState(state, store, expected, model), "lookup leaves the state as the model");
    Require(found || state.ContextDepth == 0, "an unanswered phrase closes the chain");
    if (found) {
      Require(state.Reply.find(';') == std::string::npos, "an answer holds no \";\"");
      continue;
    }

    if (store.Damaged()) {
      const std::string before = ReadFile(path);
      LearnFrom(store, state, shown, view_lines);
      Require(ReadFile(path) == before, "a damaged store is never written over");
      return 0;
    }
    try {
      LearnFrom(store, state, shown, view_lines);
    } catch (const RecordError& error) {
      // A record of the store as it came may hold a control byte; the phrase never does.
      Require(HoldsControlByte(error.record()) && !HoldsControlByte(shown),
              "only a record that already held a control byte is refused");
      bool held_refused = false;
      try {
        LearnFrom(held, held_state, shown, view_lines);
      } catch (const RecordError&) {
        held_refused = true;
      }
      Require(held_refused, "the held store refuses what the file refuses");
      return 0;
    }
    ModelLearn(expected, model, shown, view_lines);
    Require(SameState(state, store, expected, model), "learning leaves the state as the model");
    // On disk the store is its file and the journal of the turns since the file was written.
    Require(PhraseStore(path).Current().Entries() == model,
            "the store on disk is the model's list");
    LearnFrom(held, held_state, shown, view_lines);
    Require(held.Entries() == model, "the held store holds the model's list");
    Require(held_state.DepthPrefix == state.DepthPrefix, "the held store learns as the file");

    // The reply of this step is the previous reply of the next.
    state.PrevReplyUpper = expected.PrevReplyUpper = held_state.PrevReplyUpper =
        UpperCyrillic(shown);
  }
  return 0;
}
