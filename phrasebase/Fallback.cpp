#include "phrasebase/Fallback.h"

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/ReplyFiles.h"

namespace besedka {

FallbackOutcome FallBack(PhraseBase& base, Random& random, const std::string& shown_phrase,
                         std::string_view prev_reply, std::string& reply) {
  // Only the phrase's last character makes it a question.
  const bool question = !shown_phrase.empty() && shown_phrase.back() == '?';
  const ReplyList& replies =
      base.Replies(question ? files::kQuestionReplies : files::kStatementReplies);
  reply = DrawRow(replies.list(), random);

  // Entry 0 is a reply like any other but is never taken for a stored phrase.
  const int at_entry_0 = replies.Count() > 0 && replies.Get(0) == shown_phrase ? 1 : 0;
  if (replies.Occurrences(shown_phrase) > at_entry_0) return FallbackOutcome::kHandOverToLearning;

  if (prev_reply.empty()) return FallbackOutcome::kEnd;

  // Any "?" in the previous reply makes the phrase an answer to a question.
  const bool after_question = prev_reply.find('?') != std::string_view::npos;
  base.AddReply(after_question ? files::kQuestionReplies : files::kStatementReplies, shown_phrase);
  return FallbackOutcome::kHandOverToLearning;
}

}  // namespace besedka
