// A fallback turn (the store has no answer: a stock reply is drawn from "Base\W2.Dat" and the
// phrase is added to it) with a trained W2.Dat of 4.5 MB: as a chat holds the file now (read
// once, the addition appended to its journal) and as a turn used to go about it (the file read
// and parsed at each use, twice a turn, and saved whole).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/DiskPhraseBase.h"
#include "phrasebase/Fallback.h"
#include "phrasebase/HeldReplyFile.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "support/StoreGenerator.h"
#include "text/Random.h"

namespace {

namespace fs = std::filesystem;
using besedka::BackgroundSaves;
using besedka::DiskPhraseBase;
using besedka::FallbackFiles;
using besedka::PhraseList;
using besedka::PhraseStore;
using besedka::WorkFolder;

constexpr int kEntries = 33'000;  // a W2.Dat of 4.5 MB in its storage form

// A fresh folder with the shipped-size W1.Dat, a W2.Dat of kEntries entries and an empty store.
fs::path MakeFolder(const std::string& name) {
  const fs::path folder = besedka::bench::StoreCache() / ("fallback-" + name);
  fs::remove_all(folder);
  fs::create_directories(folder / "Base");
  PhraseList({"\xD4\xF0\xE0\xE7\xFB \xD1\xEE\xE1\xE5\xF1\xE5\xE4\xED\xE8\xEA\xE0"})
      .Save(folder / "Base/Words.Dat");
  PhraseList({"\xCD\xE5 \xE7\xED\xE0\xFE."}).Save(folder / "Base/W1.Dat");
  std::vector<std::string> entries;
  entries.reserve(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    entries.push_back(
        "\xCF\xEE\xED\xFF\xF2\xED\xEE, \xF0\xE0\xF1\xF1\xEA\xE0\xE6\xE8 \xE5\xF9\xB8 "
        "\xEE \xF2\xEE\xEC, \xF7\xF2\xEE \xE1\xFB\xEB\xEE " +
        std::to_string(i) + ".");
  }
  PhraseList(std::move(entries)).Save(folder / "Base/W2.Dat");
  return folder;
}

void Report(benchmark::State& state, const fs::path& folder) {
  state.counters["W2_MB"] = static_cast<double>(fs::file_size(folder / "Base/W2.Dat")) / 1e6;
}

// A turn of the chat, its journal append left to the writer as the chat leaves it (and waited for
// between turns, as the next phrase comes later than that).
void BM_FallbackTurnHeld(benchmark::State& state) {
  const fs::path folder = MakeFolder("held");
  const WorkFolder work(folder);
  BackgroundSaves saves;
  PhraseStore store(work.Resolve("Base\\Words.Dat"), besedka::SystemWallClock(), &saves);
  FallbackFiles fallbacks(work, besedka::SystemWallClock(), &saves);
  besedka::ClockRandom random;
  std::string reply;
  int turn = 0;
  // The first read of the file is the start's, not a turn's.
  fallbacks.Of("Base\\W2.Dat")->Current();
  for (auto _ : state) {
    DiskPhraseBase base(work, store, &saves, &fallbacks);
    besedka::FallBack(base, random, "\xD0\xE5\xEF\xEB\xE8\xEA\xE0 " + std::to_string(turn++) + ".",
                      "\xCF\xEE\xED\xFF\xF2\xED\xEE.", reply);
    state.PauseTiming();
    saves.WaitAll();
    state.ResumeTiming();
  }
  Report(state, folder);
  state.counters["file_reads"] = static_cast<double>(fallbacks.Of("Base\\W2.Dat")->reads());
}
BENCHMARK(BM_FallbackTurnHeld)->Unit(benchmark::kMicrosecond);

// The same turn with the append written before it returns (a flush of a few hundred bytes).
void BM_FallbackTurnHeldWrittenAtOnce(benchmark::State& state) {
  const fs::path folder = MakeFolder("held-at-once");
  const WorkFolder work(folder);
  PhraseStore store(work.Resolve("Base\\Words.Dat"));
  FallbackFiles fallbacks(work);
  besedka::ClockRandom random;
  std::string reply;
  int turn = 0;
  fallbacks.Of("Base\\W2.Dat")->Current();
  for (auto _ : state) {
    DiskPhraseBase base(work, store, nullptr, &fallbacks);
    besedka::FallBack(base, random, "\xD0\xE5\xEF\xEB\xE8\xEA\xE0 " + std::to_string(turn++) + ".",
                      "\xCF\xEE\xED\xFF\xF2\xED\xEE.", reply);
  }
  Report(state, folder);
}
BENCHMARK(BM_FallbackTurnHeldWrittenAtOnce)->Unit(benchmark::kMicrosecond);

// As a turn went before: W2.Dat read and parsed for the draw and again for the addition, then
// saved whole.
void BM_FallbackTurnReadEachUse(benchmark::State& state) {
  const fs::path folder = MakeFolder("each-use");
  const WorkFolder work(folder);
  PhraseStore store(work.Resolve("Base\\Words.Dat"));
  besedka::ClockRandom random;
  std::string reply;
  int turn = 0;
  for (auto _ : state) {
    DiskPhraseBase base(work, store);
    besedka::FallBack(base, random, "\xD0\xE5\xEF\xEB\xE8\xEA\xE0 " + std::to_string(turn++) + ".",
                      "\xCF\xEE\xED\xFF\xF2\xED\xEE.", reply);
  }
  Report(state, folder);
}
BENCHMARK(BM_FallbackTurnReadEachUse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
