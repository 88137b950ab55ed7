/*
 * Picks an entry by random index; the variant taking a file name loads the list anew on each call.
 */
#include "phrasebase/ReplyFiles.h"

namespace besedka {

std::string DrawRow(const PhraseList& list, Random& random) {
  return list.Get(random.RandomBelow(list.Count()));
}

std::string DrawReplyRow(const WorkFolder& folder, std::string_view file_name, Random& random) {
  PhraseList list;
  list.Load(folder.Resolve(file_name));
  return DrawRow(list, random);
}

}  // namespace besedka
