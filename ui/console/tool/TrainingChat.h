// The conversation of a training run: the terminal chat's turn, step for step, over the Base
// folder's phrase files held in memory. The files are read once and written back only by Save,
// so a run of many lines costs what the turns cost, not what rewriting the files would; after a
// Save the files hold exactly what the same lines typed into the terminal chat would have left.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/ChatState.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/WorkFolder.h"
#include "text/Random.h"
#include "ui/console/tool/TrainingStore.h"

namespace besedka {

// How a turn of a training run found its reply.
enum class TurnOutcome {
  kRefused,       // a reserved character: no turn at all
  kRepetition,    // "Base\Povtor.Dat"
  kRudeWord,      // "Base\X.Dat"
  kLongInput,     // "Base\BigString.Dat"
  kKeySearch,     // a top-level key of the phrase store
  kContinuation,  // the next record down the open chain
  kHumanTopic,    // no answer, and the last utterance repeated
  kFallback,      // a stock reply of "Base\W1.Dat" or "Base\W2.Dat"
};

class TrainingChat {
 public:
  // Reads the phrase store, the two fallback files and the reply files of the folder's `Base`;
  // throws FileError::CannotOpen naming the first that cannot be read.
  TrainingChat(const WorkFolder& folder, Random& random);

  // One phrase as typed into the input line (code page 1251, not empty, at most the line's 255
  // characters). A phrase with a reserved character is refused, as the input guard does, and
  // changes nothing. A farewell ends nothing here: a training run has no window to close.
  TurnOutcome Send(const std::string& phrase);
  // A new dialogue: the view is emptied; the conversation state stays, as in the chat.
  void NewDialogue();

  // Writes the files that changed since the last Save, all or none; throws
  // FileError::CannotCreate.
  void Save();

  // The number of learned phrases, as the chat reports it.
  int LearnedCount() const { return store_.Count() > 0 ? store_.Count() - 1 : 0; }
  const ChatState& state() const { return state_; }

 private:
  // A flat phrase file held in memory, with its entries from index 1 on counted, since only
  // those take part in the fallback's duplicate check.
  struct FlatFile {
    std::filesystem::path path;
    PhraseList list;
    std::unordered_map<std::string, int> later;
    bool changed = false;

    void Load(std::filesystem::path file);
    void Append(const std::string& text);
    bool HoldsAfterFirst(const std::string& text) const { return later.contains(text); }
  };

  // The last two lines of the dialogue view and its line count: all a turn reads of it.
  struct ViewTail {
    int count = 0;
    std::string before_last;
    std::string last;

    void Append(const std::string& text);
    void Clear() { *this = ViewTail(); }
  };

  TurnOutcome DecideReply(const std::string& shown,
                          const std::optional<std::string>& prev_user_line);
  // Both give kKeySearch or kContinuation when a record answers, kFallback when none does.
  TurnOutcome LookUp();
  TurnOutcome SearchKeys();
  TurnOutcome Continue();
  void Answer(TrainingStore::Place place);
  // True when the fallback hands over to learning.
  bool FallBack(const std::string& shown);
  void Learn(const std::string& shown);

  Random& random_;
  std::filesystem::path store_path_;
  TrainingStore store_;
  bool store_changed_ = false;
  FlatFile questions_;   // "Base\W1.Dat"
  FlatFile statements_;  // "Base\W2.Dat"
  PhraseList repeat_replies_;
  PhraseList rude_replies_;
  PhraseList long_replies_;

  ChatState state_;
  // The record answered from last, standing for ContextLine: records are removed only by
  // learning, which happens only while no chain is open, so the place and the index it had
  // name the same record whenever the chain is followed.
  TrainingStore::Place context_ = 0;
  ViewTail view_;
};

}  // namespace besedka
