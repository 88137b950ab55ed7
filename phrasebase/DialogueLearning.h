// Teaching the phrase store a written dialogue, each line the reply to the line before it. For
// the lines L1, L2, L3 ... of one run the store gains two chains in its own form: L1->L2,
// L3->L4 ... at depths 0, 1, 2 ..., then L2->L3, L4->L5 ... at depths 0, 1 ..., so that the
// lookup's chain continuation answers whichever side the user takes. A top-level record that
// already has a chain's first key gains the answer (never twice) and moves to the end, followed
// by the new chain, as a record that gains an answer moves when the chat learns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/StoreAccess.h"

namespace besedka {

class DialogueLearner {
 public:
  explicit DialogueLearner(StoreAccess& store) : store_(store) {}

  // The next line of the run, as the dialogue view shows it (capital and end punctuation made);
  // its key is this text upper-cased. Throws RecordError for a control byte, FileError as the
  // store does.
  void Line(std::string_view shown);
  // The run ends (a new dialogue, or a line that is never learned): the second chain is
  // written and the next line starts a new run.
  void End();

  // The records written, and those that gained an answer, so far (a record moved for a chain
  // that it already answered is neither).
  std::size_t records() const { return records_; }

 private:
  void Write(std::string text);
  // A chain's first record: a new one, or the top-level record with the key, moved to the end.
  void WriteHead(const std::string& key, std::string_view answer);

  StoreAccess& store_;
  std::string previous_;             // the run's last line, shown
  std::size_t lines_ = 0;            // the lines of the run so far
  std::vector<std::string> second_;  // L2->L3, L4->L5 ...: written when the run ends
  std::string second_head_answer_;   // the answer of the second chain's first record
  std::string second_head_key_;
  std::size_t records_ = 0;
};

}  // namespace besedka
