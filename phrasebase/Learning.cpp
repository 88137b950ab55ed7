#include "phrasebase/Learning.h"

#include <string>

#include "phrasebase/StoreHeader.h"
#include "text/UpperCyrillic.h"

namespace besedka {

void Learn(StoreAccess& store, std::string& depth_prefix, const LearnInput& input) {
  const std::string new_key = UpperCyrillic(input.key_candidate);
  store.Refresh();
  // Writing into a damaged store would make what could not be read lost for good.
  if (store.Damaged()) return;
  // An empty file has no header yet: the first record must not take the place no search reads.
  if (store.Count() == 0) store.Append(kStoreHeader);
  // The phrase as received already stands as a whole key (prefix included), answered or not.
  if (store.FirstWithWholeKey(input.input_upper) >= 0) return;

  // A dialogue's first phrase starts a new chain; every later one goes one level deeper.
  if (input.view_line_count <= 2) {
    depth_prefix.clear();
  } else {
    depth_prefix += '_';
  }

  store.Append(depth_prefix + new_key + "^");
  store.SaveChanges();

  if (input.prev_reply_upper.empty()) return;

  // Read again: unless another copy saved meanwhile, this is the file just written.
  store.Refresh();
  // The first record whose key, without its prefix, is the previous reply.
  const int index = store.FirstWithKey(input.prev_reply_upper);
  if (index < 0) return;
  // The record that gains an answer moves to the end of the file.
  const std::string line = store.Line(index);
  store.Remove(index);
  store.Append(line + std::string(input.shown_phrase) + ";");
  store.SaveChanges();
}

}  // namespace besedka
