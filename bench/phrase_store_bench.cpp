// What the phrase store costs a turn: Current() on an unchanged file must stay one stat call
// whatever the store's size, against a full read; the key search and the continuation walk the
// records in file order, the continuation asking Current() before each record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/ChatState.h"
#include "engine/Random.h"
#include "phrasebase/Lookup.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"

namespace {

// A store of `records` records after the header; depth 0 unless `depth` says otherwise. No key
// occurs in the benchmarks' phrase, so every search walks to the end.
std::filesystem::path WriteStore(int records, int depth) {
  const auto folder =
      std::filesystem::temp_directory_path() /
      ("besedka-store-bench-" + std::to_string(records) + "-" + std::to_string(depth));
  std::filesystem::create_directories(folder);
  const auto path = folder / "Words.Dat";
  besedka::PhraseList list;
  list.Append("HEADER");
  for (int i = 0; i < records; ++i) {
    list.Append(std::string(static_cast<size_t>(depth), '_') + "KEY " + std::to_string(i) +
                "^Answer one.;Answer two?;");
  }
  list.Save(path);
  // A file changed a moment ago is read afresh on every use; let it settle as a real store has.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  return path;
}

void BM_CurrentOnUnchangedFile(benchmark::State& state) {
  const auto path = WriteStore(static_cast<int>(state.range(0)), 0);
  besedka::PhraseStore store(path);
  store.Current();
  for (auto _ : state) benchmark::DoNotOptimize(store.Current().Count());
  std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_CurrentOnUnchangedFile)->Range(8, 1 << 16);

void BM_LoadWholeFile(benchmark::State& state) {
  const auto path = WriteStore(static_cast<int>(state.range(0)), 0);
  for (auto _ : state) {
    besedka::PhraseList list;
    list.Load(path);
    benchmark::DoNotOptimize(list.Count());
  }
  std::filesystem::remove_all(path.parent_path());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadWholeFile)->Range(8, 1 << 16)->Complexity(benchmark::oN);

void BM_KeySearchFindingNothing(benchmark::State& state) {
  const auto path = WriteStore(static_cast<int>(state.range(0)), 0);
  besedka::PhraseStore store(path);
  besedka::ClockRandom random;
  besedka::ChatState chat;
  chat.InputUpper = "NOTHING LIKE IT";
  for (auto _ : state) benchmark::DoNotOptimize(besedka::LookUpPhrase(chat, store, random));
  std::filesystem::remove_all(path.parent_path());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_KeySearchFindingNothing)->Range(8, 1 << 16)->Complexity(benchmark::oN);

// The open chain at depth 1 meets only records of depth 2, walks to the end of the file, then
// falls back on the key search.
void BM_ContinuationToTheEnd(benchmark::State& state) {
  const auto path = WriteStore(static_cast<int>(state.range(0)), 2);
  besedka::PhraseStore store(path);
  besedka::ClockRandom random;
  besedka::ChatState chat;
  chat.InputUpper = "NOTHING LIKE IT";
  for (auto _ : state) {
    chat.ContextDepth = 1;
    chat.ContextLine = 0;
    benchmark::DoNotOptimize(besedka::LookUpPhrase(chat, store, random));
  }
  std::filesystem::remove_all(path.parent_path());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ContinuationToTheEnd)->Range(8, 1 << 14)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
