// Indexes over the phrase store's lines that answer its searches without walking every record,
// with exactly the answers a walk in file order gives. Whole keys and prefix-less keys are found
// by hash; the key search looks up only the phrase's substrings whose length and end bytes some
// answering key has, then confirms each with ContainsFragment; the continuation visits only the
// answering records of the wanted depth up to the line that ends the chain. Each part is built
// from the lines on its second use (the first walks the lines: a store that another copy of the
// program rewrites before every turn is cheaper walked than indexed) and kept up to date by
// Appended() and Blanked(): a line taken out holds its place as an empty line, which no search
// reads, so that no index moves. Record indexes count from 1: line 0 is the store's header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace besedka {

class StoreIndex {
 public:
  using Lines = std::vector<std::string>;

  struct ChainStep {
    bool found = false;
    // The answering record when found; otherwise where the walk stopped: the line that ends the
    // chain, or the number of lines (or the first line asked for, when that lies beyond them).
    int line = 0;
  };

  // What the index takes from one line, made beforehand on any thread (say, as the line is
  // read), so that building the index over many lines parses none of them again.
  struct LineKeys {
    std::uint64_t whole_hash = 0;  // of the whole key, prefix included
    std::uint64_t key_hash = 0;    // of the key without its prefix
    std::uint32_t caret = 0;       // where the first "^" is; 0: the line is no record
    std::uint32_t depth = 0;
    std::uint8_t first = 0;  // the line's first byte
    std::uint8_t last = 0;   // the key's last byte
    bool answering = false;
    bool ends_chain = false;  // not empty and not beginning with "_"
  };
  static LineKeys KeysOf(std::string_view line);

  // Forgets everything; the next query builds what it needs from its lines.
  void Reset();
  // Builds every part now, so that no later query walks the lines or waits for a build.
  void BuildAll(const Lines& lines);
  // The same from the lines' keys (keys[i] those of lines[i]), on up to `threads` threads.
  void BuildAll(const Lines& lines, const std::vector<LineKeys>& keys, unsigned threads);
  // Whether every part is built.
  bool Complete() const { return whole_built_ && keys_built_ && chains_built_; }
  // Whether any part is built, so that the index is worth keeping over lines that only grew.
  bool HoldsAny() const { return whole_built_ || keys_built_ || chains_built_; }

  // The first record from 1 on that has an answer and whose whole key (depth prefix included)
  // passes ContainsFragment(text, key); -1 when none does.
  int FirstAnsweringKeyIn(const Lines& lines, std::string_view text);
  // The first record from 1 on whose whole key, or whose key without its prefix, equals `key`,
  // answered or not; -1 when none does.
  int FirstWithWholeKey(const Lines& lines, std::string_view whole_key);
  int FirstWithKey(const Lines& lines, std::string_view key);
  // The continuation: from the line after `context_line`, up to the next non-empty line that
  // does not begin with "_", the first record of exactly `depth` (1 or more) that has an answer
  // and whose key passes ContainsFragment(text, key).
  ChainStep FollowChain(const Lines& lines, int context_line, int depth, std::string_view text);

  // The lines from `first_new` to the end were appended.
  void Appended(const Lines& lines, int first_new);
  // Line `index` (which held `removed`) was emptied in place and no other line moved. The
  // header's removal forgets everything.
  void Blanked(const Lines& lines, int index, std::string_view removed);

  // A hash table from key hashes to the first records with that key; collisions are told apart
  // by comparing the key text of the record a slot names.
  class KeyTable {
   public:
    struct Slot {
      std::uint64_t hash = 0;
      std::int32_t first = kEmpty;  // the first record with the key, or kEmpty / kDead
      std::int32_t first_answering = -1;
      // How many records have the key, and how many of them an answer: a removed record whose
      // key no other has needs no search for the next one.
      std::int32_t records = 0;
      std::int32_t answering = 0;
    };
    static constexpr std::int32_t kEmpty = -1;
    static constexpr std::int32_t kDead = -2;

    void Clear();
    // The slot of the key for which `same(first)` says the text is equal; nullptr when none.
    template <typename Same>
    Slot* Find(std::uint64_t hash, const Same& same);
    // Adds a slot for a key that Find() did not find.
    Slot* Insert(std::uint64_t hash, std::int32_t first, std::int32_t first_answering);
    // The slot of a removed record's key: the one whose first record is `removed` or whose key
    // `same` finds equal. Slots still number the records as before the removal.
    template <typename Same>
    Slot* FindRemoved(std::uint64_t hash, std::int32_t removed, const Same& same);
    void Prefetch(std::uint64_t hash) const;
    // Room for `keys` keys without growing.
    void Reserve(std::size_t keys);
    // Where a key's probe starts, and how many places there are.
    std::size_t Bucket(std::uint64_t hash) const;
    std::size_t size() const { return slots_.size(); }

   private:
    void Grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;  // live and dead slots
  };

 private:
  struct ChainEntry {
    std::int32_t index;
    // The key without its prefix: its length (kLongKey for one too long to hold here, which is
    // always tested) and its last byte, from which the phrase's candidate places are found.
    std::uint32_t length : 24;
    std::uint32_t last : 8;
    std::uint64_t hash;
  };
  static constexpr std::uint32_t kLongKey = (1u << 24) - 1;

  // The records of each key in file order, so that the record after a removed first one is found
  // without a walk: the next record with the key, and at a key's first record its last one. Blanked
  // records stay linked and are passed over.
  class SameKey {
   public:
    void Clear();
    void Start(int index);
    void Add(int first, int index);
    // The first record after `index` with its key that is still there; -1 when none is.
    int NextLive(const Lines& lines, int index) const;
    // `next` is the key's first record now that `first` went.
    void HandOver(int first, int next);

    // Links records that share a key, given ascending, as Start() and Add() would one by one;
    // the lines up to their last must have room. Calls for distinct records may run at once.
    void Link(const std::int32_t* records, std::size_t count);
    // Forgets every link and makes room for the lines up to `count`.
    void Presize(std::size_t count);

   private:
    void Reach(int index);

    std::vector<std::int32_t> next_;
    std::vector<std::int32_t> last_;
  };

  // Whether a part is to be used (built now if need be) rather than the lines walked.
  static bool Indexed(bool built, int& uses);
  int WalkKeySearch(const Lines& lines, std::string_view text);
  void BuildWhole(const Lines& lines);
  void BuildKeys(const Lines& lines);
  void BuildChains(const Lines& lines);
  void AddWhole(const Lines& lines, int index);
  void AddKey(const Lines& lines, int index);
  void AddChain(const Lines& lines, int index);
  void NoteAnsweringLength(std::string_view whole_key);
  // From keys made beforehand (StoreIndexBuild.cpp): each table on `threads` threads.
  void BuildWhole(const Lines& lines, const std::vector<LineKeys>& keys, unsigned threads);
  void BuildKeys(const Lines& lines, const std::vector<LineKeys>& keys, unsigned threads);
  void BuildChains(const std::vector<LineKeys>& keys);

  SameKey whole_links_;
  SameKey key_links_;

  int whole_uses_ = 0;
  int keys_uses_ = 0;
  int chains_uses_ = 0;
  bool whole_built_ = false;
  KeyTable whole_;  // whole keys: the first record, and the first answering one
  // The lengths of answering whole keys and which (first byte, last byte) pairs they have: a
  // substring of the phrase that no key could be is never looked up. Never shrinks.
  std::vector<std::uint64_t> lengths_;    // a bit for each length
  std::vector<std::uint64_t> end_pairs_;  // 65536 bits
  std::vector<std::uint8_t> last_bytes_;
  std::size_t longest_ = 0;

  bool keys_built_ = false;
  KeyTable keys_;  // keys without prefix: the first record

  bool chains_built_ = false;
  std::vector<std::int32_t> chain_ends_;  // ascending: non-empty lines not beginning with "_"
  std::unordered_map<int, std::vector<ChainEntry>> by_depth_;  // answering records, ascending

  // Scratch of one query, kept to spare the allocations.
  std::vector<std::uint64_t> prefix_;
  std::vector<std::uint64_t> powers_;
  std::vector<std::int32_t> next_same_;  // the next place in the phrase of the same byte
};

}  // namespace besedka
