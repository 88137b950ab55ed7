// Phrase stores for the benchmarks, made from real Russian text: the lines of Debian's
// fortunes-ru, converted to code page 1251, learned into records the way a long use of the
// program leaves them (dialogue chains of growing depth, keys with and without answers), saved in
// our RTF form. Each store also carries the phrases its benchmarks need: a phrase that the key
// search answers from a record near the end, and a chain of up to 1000 records after a top-level
// record that the continuation walks down to answer from its last record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace besedka::bench {

// Sentences of fortunes-ru in code page 1251, without the characters that structure the store;
// empty when the package is not installed.
const std::vector<std::string>& FortuneSentences();
// The text lines of fortunes-ru in UTF-8, as a user might type them: for the bulk run.
std::vector<std::string> FortuneLines();

struct GeneratedStore {
  std::filesystem::path path;  // "Words.Dat" in a folder of its own
  int records = 0;             // after the header
  std::string search_phrase;   // InputUpper that only the record at search_line answers
  int search_line = 0;
  int chain_top = 0;         // the depth-0 record the chain hangs from: ContextLine, depth 1
  int chain_length = 0;      // records from chain_top + 1 to chain_answer
  std::string chain_phrase;  // InputUpper that only the chain's last record answers
  int chain_answer = 0;
  // Prefix-less keys of records near the start, each the previous reply of one learning turn:
  // its record is the one that moves to the end.
  std::vector<std::string> early_keys;
};

// The store of `records` records in `folder` (made if missing). A store made before with the same
// size is reused: generating a million records takes a while.
GeneratedStore GenerateStore(const std::filesystem::path& folder, int records);

// Where the benchmarks keep their stores: $BESEDKA_BENCH_STORES, else a folder under the
// system's temporary folder.
std::filesystem::path StoreCache();

}  // namespace besedka::bench
