#include "phrasebase/Fallback.h"

#include <utility>

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/ReplyFiles.h"

namespace besedka {

FallbackOutcome FallBack(ChatState& state, const WorkFolder& folder, Random& random,
                         const std::string& shown_phrase, BackgroundSaves* saves) {
  // Only the phrase's last character makes it a question.
  const bool question = !shown_phrase.empty() && shown_phrase.back() == '?';
  PhraseList replies;
  LoadAfterSaves(saves, replies,
                 folder.Resolve(question ? files::kQuestionReplies : files::kStatementReplies));
  state.Reply = DrawRow(replies, random);

  // Entry 0 is a reply like any other but is never taken for a stored phrase.
  for (int index = 1; index < replies.Count(); ++index) {
    if (replies.Get(index) == shown_phrase) return FallbackOutcome::kHandOverToLearning;
  }

  if (state.PrevReply.empty()) return FallbackOutcome::kEnd;

  // Any "?" in the previous reply makes the phrase an answer to a question.
  const bool after_question = state.PrevReply.find('?') != std::string::npos;
  const auto target =
      folder.Resolve(after_question ? files::kQuestionReplies : files::kStatementReplies);
  PhraseList stored;
  LoadAfterSaves(saves, stored, target);
  stored.Append(shown_phrase);
  SaveInBackground(saves, std::move(stored), target);
  return FallbackOutcome::kHandOverToLearning;
}

}  // namespace besedka
