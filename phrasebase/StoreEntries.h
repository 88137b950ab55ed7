// The entries of a phrase store (the file's lines, header first, by their number in the file) as
// held at one moment, without a copy of them: the phrase store window's table and its search
// read them while the store goes on changing. The lines are shared with the store, which copies
// them before its next change while any StoreEntries over them is alive (PhraseStore::Snapshot).
//
// Threads: immutable, so any thread may read it; the last holder may let it go on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace besedka {

class StoreEntries {
 public:
  // These lines, each one an entry.
  explicit StoreEntries(std::vector<std::string> lines);
  // The lines of `lines` not marked in `removed` (of the same size), kept alive by `owner`,
  // which must never change them.
  StoreEntries(std::shared_ptr<const void> owner, const std::vector<std::string>& lines,
               const std::vector<bool>& removed);
  StoreEntries(const StoreEntries&) = delete;
  StoreEntries& operator=(const StoreEntries&) = delete;

  std::size_t size() const { return every_ ? lines_->size() : places_.size(); }
  bool empty() const { return size() == 0; }
  // Entry `entry`, which must be below size().
  const std::string& operator[](std::size_t entry) const {
    return (*lines_)[every_ ? entry : places_[entry]];
  }

 private:
  std::vector<std::string> own_;
  std::shared_ptr<const void> owner_;
  const std::vector<std::string>* lines_;
  // Every line is an entry: a store without removals costs no index.
  bool every_ = true;
  // Otherwise the place of each entry among the lines.
  std::vector<std::uint32_t> places_;
};

}  // namespace besedka
