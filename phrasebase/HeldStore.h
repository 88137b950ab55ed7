// The phrase store held in memory for a run of many turns (`besedka train`): read once, changed
// in memory, and written by its owner. A line taken out stays as an empty line in its place, so
// that no line after it moves and the index is kept up to date at the cost of that one line; an
// empty line is no record and ends no chain, so every search answers as over the file's lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/StoreAccess.h"
#include "phrasebase/StoreIndex.h"

namespace besedka {

class HeldStore final : public StoreAccess {
 public:
  explicit HeldStore(std::vector<std::string> lines);
  HeldStore(const HeldStore&) = delete;
  HeldStore& operator=(const HeldStore&) = delete;

  void Refresh() override {}
  const std::string& Line(int index) const override;
  int FirstAnsweringKeyIn(std::string_view text) override;
  int FirstWithWholeKey(std::string_view whole_key) override;
  int FirstWithKey(std::string_view key) override;
  ChainStep FollowChain(int context_line, int depth, std::string_view text) override;
  void Append(std::string_view text) override;
  // Taking out the header renumbers every line (the one after it becomes the header).
  void Remove(int index) override;
  // Marks the changes as made; Entries() holds them.
  void SaveChanges() override { changed_ = true; }

  // The lines the file would hold, in order, and their number.
  std::vector<std::string> Entries() const;
  int Count() const { return live_; }
  // Whether SaveChanges() was called since MarkSaved().
  bool changed() const { return changed_; }
  void MarkSaved() { changed_ = false; }

 private:
  void Compact();

  std::vector<std::string> lines_;
  std::vector<bool> removed_;
  int live_ = 0;
  StoreIndex index_{StoreIndex::Removal::kInPlace};
  bool changed_ = false;
};

}  // namespace besedka
