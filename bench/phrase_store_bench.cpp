// What the phrase store costs a turn at 10^3 to 10^6 records, each figure beside the disk's own
// cost that it is judged against: a key-search turn and a continuation turn against an unchanged
// store, a learning turn against the two whole-file saves it must do, a turn right after another
// writer replaced the file against one read and parse of it then, the start-up's two reads
// against one read and parse, reading and
// writing the store against raw reads and writes of its bytes, and the resident memory of a
// process holding the store with every index built, against the file's size.
//   phrase_store_bench [--benchmark_filter=/1000$ ...]   (stores are cached, see StoreCache())
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/Turn.h"
#include "io/AtomicFile.h"
#include "io/FileStamp.h"
#include "io/WallClock.h"
#include "io/WholeFile.h"
#include "phrasebase/BackgroundSaves.h"
#include "phrasebase/Learning.h"
#include "phrasebase/Lookup.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/StorageForm.h"
#include "support/StoreGenerator.h"
#include "text/Random.h"
#include "text/UpperCyrillic.h"

namespace besedka::bench {
namespace {

namespace fs = std::filesystem;

const GeneratedStore& Store(int records) {
  static std::map<int, GeneratedStore> stores;
  auto it = stores.find(records);
  if (it == stores.end()) {
    it = stores.emplace(records, GenerateStore(StoreCache() / std::to_string(records), records))
             .first;
  }
  return it->second;
}

// A copy of the store that a benchmark may change, beside the pristine one.
fs::path WorkingCopy(const GeneratedStore& store, const char* name) {
  const fs::path folder = store.path.parent_path() / name;
  fs::create_directories(folder);
  const fs::path copy = folder / "Words.Dat";
  fs::copy_file(store.path, copy, fs::copy_options::overwrite_existing);
  return copy;
}

// A file changed a moment ago is read afresh on every use, as it must be; the benchmarks of an
// unchanged store let it settle first, as a store on disk has. The store judges a change by the
// later of the modification and status-change times: an atomic save renames its file after the
// flush, which under load can come long after the last write.
void LetSettle(const fs::path& path) {
  constexpr std::int64_t kSettledNanos = 300'000'000;
  const std::optional<FileStamp> stamp = StampOf(path);
  if (!stamp) return;
  const std::int64_t age =
      SystemWallClock().NowNanos() - std::max(stamp->modified_ns, stamp->changed_ns);
  if (age < kSettledNanos)
    std::this_thread::sleep_for(std::chrono::nanoseconds(kSettledNanos - age));
}

void SetFileBytes(benchmark::State& state, std::int64_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// ---- Turns against an unchanged store ----------------------------------------------------------

void BM_KeySearchTurn(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  LetSettle(generated.path);
  PhraseStore store(generated.path);
  ClockRandom random;
  const std::string& phrase = generated.search_phrase;
  int depth = 0;
  int line = 0;
  std::string reply;
  // Twice: the first search of a store just read walks it, the second builds the index.
  for (int warm = 0; warm < 2; ++warm) {
    depth = 0;
    if (LookUpPhrase(store, random, phrase, ChainPosition{depth, line}, reply) == Answered::kNone ||
        line != generated.search_line) {
      state.SkipWithError("the planted record does not answer the search phrase");
      return;
    }
  }
  for (auto _ : state) {
    depth = 0;
    benchmark::DoNotOptimize(
        LookUpPhrase(store, random, phrase, ChainPosition{depth, line}, reply));
  }
  if (store.reads() != 1) state.SkipWithError("the unchanged store was read again");
}

void BM_ContinuationTurn(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  LetSettle(generated.path);
  PhraseStore store(generated.path);
  ClockRandom random;
  int depth = 0;
  int line = 0;
  std::string reply;
  auto turn = [&] {
    depth = 1;
    line = generated.chain_top;
    return LookUpPhrase(store, random, generated.chain_phrase, ChainPosition{depth, line}, reply);
  };
  for (int warm = 0; warm < 2; ++warm) {
    if (turn() == Answered::kNone || line != generated.chain_answer || depth != 2) {
      state.SkipWithError("the chain's last record does not answer the chain phrase");
      return;
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(turn());
  state.counters["chain"] = generated.chain_length;
}

void BM_CurrentOnUnchangedFile(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  LetSettle(generated.path);
  PhraseStore store(generated.path);
  store.Current();
  for (auto _ : state) benchmark::DoNotOptimize(store.Current().Count());
}

// ---- Learning against its two saves ------------------------------------------------------------

// The learning step of a turn that fell back: a new record and, since the previous reply is the
// key of a record near the start, an answer attached to that record, which moves to the end.
void BM_LearningTurn(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = WorkingCopy(generated, "learning");
  LetSettle(path);
  PhraseStore store(path);
  const int before = store.Current().Count();
  const std::vector<std::string>& sentences = FortuneSentences();
  std::string depth_prefix;
  std::size_t turn = 0;
  auto learn = [&] {
    const std::string phrase = sentences[turn % sentences.size()] + " " + std::to_string(turn);
    const std::string input_upper = UpperCyrillic(phrase);
    depth_prefix.clear();
    const std::string shown = ShownForm(phrase);
    Learn(store, depth_prefix,
          LearnInput{.key_candidate = shown,
                     .shown_phrase = shown,
                     .view_line_count = 3,
                     .input_upper = input_upper,
                     .prev_reply_upper = generated.early_keys[turn % generated.early_keys.size()]});
    ++turn;
  };
  // The first turns after start-up walk the store and then build the indexes they need; a
  // session has done that long ago.
  learn();
  learn();
  // Beside each turn, with the clock stopped, its floor: the store as the turn left it saved
  // twice. The disk's speed changes from moment to moment; measured in pairs, both figures see
  // the same disk.
  const fs::path floor_path = path.parent_path() / "Floor.Dat";
  double floor_seconds = 0;
  for (auto _ : state) {
    learn();
    state.PauseTiming();
    const std::string bytes = ReadFileBytes(path);
    const auto started = std::chrono::steady_clock::now();
    WriteFileAtomically(floor_path, bytes);
    WriteFileAtomically(floor_path, bytes);
    floor_seconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.ResumeTiming();
  }
  const int after = store.Current().Count();
  if (after != before + static_cast<int>(turn)) state.SkipWithError("a turn did not learn");
  if (store.reads() != 1) state.SkipWithError("learning read its own saves back");
  SetFileBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
  state.counters["two_saves_ms"] = floor_seconds * 1000 / static_cast<double>(state.iterations());
}

// The floor of a learning turn: the store's bytes saved twice as a save must do it (temporary
// file, flushed to disk, renamed over the old one).
void BM_TwoWholeFileSaves(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = WorkingCopy(generated, "saves");
  const std::string bytes = ReadFileBytes(path);
  for (auto _ : state) {
    WriteFileAtomically(path, bytes);
    WriteFileAtomically(path, bytes);
  }
  SetFileBytes(state, static_cast<std::int64_t>(bytes.size()));
}

// ---- Another writer's file ---------------------------------------------------------------------

// Another copy of the program saves the store (one more record each time) while the timer is
// stopped; the turn that follows must read it afresh and answer from it.
void BM_TurnAfterAnotherWriter(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = WorkingCopy(generated, "rewritten");
  PhraseList other;
  other.Load(path);
  const std::string shorter = WriteStorageForm(other.entries());
  other.Append("_" + generated.search_phrase + "^");
  const std::string longer = WriteStorageForm(other.entries());
  PhraseStore store(path);
  store.Current();
  ClockRandom random;
  int depth = 0;
  int line = 0;
  std::string reply;
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    WriteFileAtomically(path, (odd = !odd) ? longer : shorter);
    state.ResumeTiming();
    depth = 0;
    if (LookUpPhrase(store, random, generated.search_phrase, ChainPosition{depth, line}, reply) ==
        Answered::kNone)
      state.SkipWithError("the search phrase went unanswered");
  }
  if (store.reads() != static_cast<std::uint64_t>(state.iterations()) + 1) {
    state.SkipWithError("a rewrite went unseen");
  }
  SetFileBytes(state, static_cast<std::int64_t>(shorter.size()));
}

// The two turns after another copy appended a record to a store whose index was built: the
// re-read, then two key-search lookups (the second is where an index thrown away was built
// again). A file only appended to keeps its index.
void BM_TwoTurnsAfterAnAppend(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = WorkingCopy(generated, "appended");
  PhraseList other;
  other.Load(path);
  BackgroundSaves saves;
  PhraseStore store(path, &saves);
  store.Current();
  store.IndexInBackground();
  // A change out of range changes nothing, once the index is taken over.
  store.Remove(-1);
  ClockRandom random;
  std::string reply;
  int appended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    other.Append("_" + generated.search_phrase + " " + std::to_string(++appended) + "^");
    // A new file renamed over the old one, as a save leaves it, but not flushed to the disk: the
    // store's read is measured, not the disk's writes.
    {
      const fs::path fresh = path.string() + ".new";
      std::ofstream(fresh, std::ios::binary) << WriteStorageForm(other.entries());
      fs::rename(fresh, path);
    }
    LetSettle(path);
    state.ResumeTiming();
    for (int turn = 0; turn < 2; ++turn) {
      int depth = 0;
      int line = 0;
      if (LookUpPhrase(store, random, generated.search_phrase, ChainPosition{depth, line}, reply) ==
          Answered::kNone)
        state.SkipWithError("the search phrase went unanswered");
    }
  }
  if (store.reads() != static_cast<std::uint64_t>(state.iterations()) + 1) {
    state.SkipWithError("an append went unseen");
  }
  SetFileBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
}

// The floor of the turn above: one read and parse of the file right after the same rewrite, so
// that both find the page cache and the processor's caches in the same state.
void BM_ReadAfterAnotherWriter(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = WorkingCopy(generated, "reread");
  PhraseList other;
  other.Load(path);
  const std::string shorter = WriteStorageForm(other.entries());
  other.Append("_" + generated.search_phrase + "^");
  const std::string longer = WriteStorageForm(other.entries());
  std::optional<PhraseList> list;
  bool odd = false;
  for (auto _ : state) {
    state.PauseTiming();
    WriteFileAtomically(path, (odd = !odd) ? longer : shorter);
    list.reset();  // freeing the previous list is not part of reading this one
    state.ResumeTiming();
    list.emplace().Load(path);
    benchmark::DoNotOptimize(list->Count());
  }
  SetFileBytes(state, static_cast<std::int64_t>(shorter.size()));
}

// The start-up: the window's creation and the loading step each ask for the store.
void BM_StartUp(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  LetSettle(generated.path);
  for (auto _ : state) {
    PhraseStore store(generated.path);
    store.Current();
    benchmark::DoNotOptimize(store.Current().Count() - 1);
  }
  SetFileBytes(state, static_cast<std::int64_t>(fs::file_size(generated.path)));
}

// From the start to the first reply, as a chat starts: the window's read of the store, the
// loading step's (which leaves the index to be built aside), then the first turn's lookup. With
// `change`, on to the first change a learning turn makes, which takes the index over. With
// `threads` 1 the file is read as one stretch.
void StartUpTo(benchmark::State& state, bool change, unsigned threads) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  LetSettle(generated.path);
  ClockRandom random;
  std::string reply;
  std::optional<BackgroundSaves> saves;
  std::optional<PhraseStore> store;
  for (auto _ : state) {
    saves.emplace();
    store.emplace(generated.path, &*saves);
    store->SetReadOptions({.threads = threads});
    store->Current();
    benchmark::DoNotOptimize(store->Current().Count() - 1);
    store->IndexInBackground();
    int depth = 0;
    int line = 0;
    if (LookUpPhrase(*store, random, generated.search_phrase, ChainPosition{depth, line}, reply) ==
            Answered::kNone ||
        line != generated.search_line) {
      state.SkipWithError("the planted record does not answer the search phrase");
    }
    if (change) store->Append("_" + generated.search_phrase + "^");
    state.PauseTiming();
    // Letting the store and its writer go is the exit's, not the start's.
    store.reset();
    saves.reset();
    state.ResumeTiming();
  }
  SetFileBytes(state, static_cast<std::int64_t>(fs::file_size(generated.path)));
}

void BM_StartUpToFirstReply(benchmark::State& state) { StartUpTo(state, false, 0); }
void BM_StartUpToFirstReplyOneThread(benchmark::State& state) { StartUpTo(state, false, 1); }
void BM_StartUpToFirstChange(benchmark::State& state) { StartUpTo(state, true, 0); }

// ---- Reading and writing against raw bytes -----------------------------------------------------

void BM_ReadAndParse(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  std::optional<PhraseList> list;
  for (auto _ : state) {
    // Freeing the previous list is not part of reading this one.
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
    list.emplace().Load(generated.path);
    benchmark::DoNotOptimize(list->Count());
  }
  SetFileBytes(state, static_cast<std::int64_t>(fs::file_size(generated.path)));
}

// The file's bytes read from the page cache into a buffer of the file's size, reused.
void BM_RawRead(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const auto size = static_cast<std::size_t>(fs::file_size(generated.path));
  const std::unique_ptr<char[]> buffer(new char[size + 1]);
  std::memset(buffer.get(), 0, size + 1);
  for (auto _ : state) {
    const int fd = ::open(generated.path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t used = 0;
    for (ssize_t got = 1; fd >= 0 && got > 0; used += static_cast<std::size_t>(got)) {
      got = ::read(fd, buffer.get() + used, size + 1 - used);
      if (got < 0) break;
    }
    ::close(fd);
    if (used != size) state.SkipWithError("short read");
  }
  SetFileBytes(state, static_cast<std::int64_t>(size));
}

void BM_Write(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = WorkingCopy(generated, "written");
  PhraseList list;
  list.Load(path);
  for (auto _ : state) list.Save(path);
  SetFileBytes(state, static_cast<std::int64_t>(fs::file_size(path)));
}

// The same number of bytes written and flushed to disk, from memory that holds them already.
void BM_RawWrite(benchmark::State& state) {
  const GeneratedStore& generated = Store(static_cast<int>(state.range(0)));
  const fs::path path = generated.path.parent_path() / "Raw.Dat";
  const std::string bytes = ReadFileBytes(generated.path);
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    if (fd < 0 || done != bytes.size() || ::fsync(fd) != 0) state.SkipWithError("raw write failed");
    ::close(fd);
  }
  SetFileBytes(state, static_cast<std::int64_t>(bytes.size()));
}

// ---- Memory
// --------------------------------------------------------------------------------------

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Run in a process of its own (this program started again with --memory-child), so that nothing
// else it did counts: loads the store and builds every index, then reports its peak.
int MemoryChild(const fs::path& folder, int records) {
  const GeneratedStore generated = GenerateStore(folder, records);
  PhraseStore store(generated.path);
  store.Current();
  const int found = store.FirstAnsweringKeyIn(generated.search_phrase);
  const PhraseStore::ChainStep step =
      store.FollowChain(generated.chain_top, 1, generated.chain_phrase);
  const int keyed = store.FirstWithKey(generated.early_keys.front());
  const int whole = store.FirstWithWholeKey(generated.search_phrase);
  if (found != generated.search_line || !step.found || keyed < 0 || whole >= 0) return 1;
  std::printf("%ld\n", PeakResidentKb());
  return 0;
}

void BM_PeakMemory(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  const GeneratedStore& generated = Store(records);
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    state.SkipWithError("cannot find this program");
    return;
  }
  const std::string command = "'" + std::string(self) + "' --memory-child '" +
                              generated.path.parent_path().string() + "' " +
                              std::to_string(records);
  long peak_kb = -1;
  for (auto _ : state) {
    FILE* child = ::popen(command.c_str(), "r");  // NOLINT: a fixed command of our own
    if (child == nullptr || std::fscanf(child, "%ld", &peak_kb) != 1) peak_kb = -1;
    if (child != nullptr && ::pclose(child) != 0) peak_kb = -1;
  }
  if (peak_kb < 0) {
    state.SkipWithError("the measuring process failed");
    return;
  }
  const double file = static_cast<double>(fs::file_size(generated.path));
  state.counters["peak_RSS_MB"] = static_cast<double>(peak_kb) * 1024 / 1e6;
  state.counters["file_MB"] = file / 1e6;
  state.counters["RSS_per_file_byte"] = static_cast<double>(peak_kb) * 1024 / file;
}

// The disk's figures vary from run to run; a few seconds of each give a steadier mean (the smoke
// run of the tests asks for less through BESEDKA_BENCH_SECONDS).
const double kSteady = [] {
  const char* seconds = std::getenv("BESEDKA_BENCH_SECONDS");
  return seconds != nullptr && std::atof(seconds) > 0 ? std::atof(seconds) : 3.0;
}();

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int records : {1'000, 10'000, 100'000, 1'000'000}) b->Arg(records);
}

BENCHMARK(BM_KeySearchTurn)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContinuationTurn)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurrentOnUnchangedFile)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
// Each learning turn adds a record: at the small sizes a fixed number of turns keeps the store
// within a few per cent of the size its two saves are measured at.
BENCHMARK(BM_LearningTurn)
    ->Arg(1'000)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LearningTurn)
    ->Arg(10'000)
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LearningTurn)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_TwoWholeFileSaves)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_TurnAfterAnotherWriter)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_ReadAfterAnotherWriter)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_ReadAndParse)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
// Each turn waits for a settled file first: a few turns, not seconds of them.
BENCHMARK(BM_TwoTurnsAfterAnAppend)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(BM_StartUp)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kSteady);
BENCHMARK(BM_StartUpToFirstReply)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_StartUpToFirstChange)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_StartUpToFirstReplyOneThread)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_RawRead)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kSteady);
BENCHMARK(BM_Write)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kSteady);
BENCHMARK(BM_RawWrite)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kSteady);
BENCHMARK(BM_PeakMemory)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace besedka::bench

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--memory-child") {
    return besedka::bench::MemoryChild(argv[2], std::atoi(argv[3]));
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
