// How fast a phrase file of about 10 MB is written and read back, against a raw write and read
// of the same bytes: the storage form should cost a small constant factor, never more.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "phrasebase/PhraseList.h"
#include "phrasebase/StorageForm.h"

namespace besedka {
namespace {

// 10 × 1,048,576 = 10,485,760 bytes, counted as plain lines; the storage form of the same entries
// has its own size.
constexpr std::size_t kFileSize = 10u << 20;

// Russian-looking code page 1251 lines shaped like phrase store records: a depth prefix, an
// upper-case key, "^" and a few mixed-case answers each followed by ";".
std::vector<std::string> RealisticEntries() {
  // A fixed seed gives the same entries on every run, so figures from different runs can be
  // compared.
  std::uint32_t seed = 12345;
  // A linear congruential generator that relies on unsigned wrap-around at 2^32. The low 8 bits
  // are dropped because in such a generator they repeat after short periods. The result is in
  // 0..n-1, so n must not be 0.
  auto below = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  // Appends 2 to 9 letters. In code page 1251 the 32 codes from 0xC0 are capitals and the 32 from
  // 0xE0 small letters, so below(32) stays within one case.
  auto word = [&](bool upper, std::string& out) {
    const std::uint32_t length = 2 + below(8);
    for (std::uint32_t i = 0; i < length; ++i) {
      out.push_back(static_cast<char>((upper ? 0xC0 : 0xE0) + below(32)));
    }
  };
  auto sentence = [&](bool upper, std::string& out) {
    const std::uint32_t words = 1 + below(7);
    for (std::uint32_t i = 0; i < words; ++i) {
      if (i > 0) out.push_back(below(8) == 0 ? ',' : ' ');
      if (out.back() == ',') out.push_back(' ');
      // With `upper` false the first word alone is in capitals, which is what makes an answer
      // mixed-case.
      word(upper || i == 0, out);
    }
    out.push_back(".?!"[below(3)]);
  };
  std::vector<std::string> entries;
  std::size_t total = 0;
  // The last entry may carry the total past kFileSize, by less than its own length plus 2.
  while (total < kFileSize) {
    std::string line(below(4), '_');
    sentence(true, line);
    line.push_back('^');
    // below(5) is drawn once, for 0 to 4 answers; with 0 the entry ends at its "^".
    for (std::uint32_t answers = below(5); answers > 0; --answers) {
      sentence(false, line);
      line.push_back(';');
    }
    // The 2 stands for the CR LF that PlainBytes() puts after each entry. The size must be taken
    // before the move below, which leaves `line` with unspecified contents.
    total += line.size() + 2;
    entries.push_back(std::move(line));
  }
  return entries;
}

// Built on the first call and then shared, so the benchmarks that use it work on identical
// entries.
const std::vector<std::string>& Entries() {
  static const std::vector<std::string> entries = RealisticEntries();
  return entries;
}

const std::string& RtfBytes() {
  static const std::string bytes = WriteStorageForm(Entries());
  return bytes;
}

// The entries as bare CR LF lines, the other kind of input given to ReadStorageForm besides
// RtfBytes().
const std::string& PlainBytes() {
  static const std::string bytes = [] {
    std::string out;
    for (const auto& entry : Entries()) out += entry + "\r\n";
    return out;
  }();
  return bytes;
}

// A scratch folder removed when the benchmark ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "besedka-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable string, and path_
    // can be set only afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void BM_WriteStorageForm(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteStorageForm(Entries()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_WriteStorageForm)->Unit(benchmark::kMillisecond);

// The same bytes made in pieces through one reused buffer, as a save writes them: no buffer of
// the file's size is filled first.
void BM_WriteStorageFormInPieces(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t bytes = 0;
    // The pieces are only counted, so no time goes into storing them.
    WriteStorageForm(Entries(), [&bytes](std::string_view piece) { bytes += piece.size(); });
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_WriteStorageFormInPieces)->Unit(benchmark::kMillisecond);

void BM_ReadStorageFormRtf(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadStorageForm(RtfBytes()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_ReadStorageFormRtf)->Unit(benchmark::kMillisecond);

void BM_ReadStorageFormPlain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadStorageForm(PlainBytes()));
  // The rate counts plain bytes here and RtfBytes() in the benchmark above; compare the times of
  // the two as well as their rates.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PlainBytes().size()));
}
BENCHMARK(BM_ReadStorageFormPlain)->Unit(benchmark::kMillisecond);

// One entry of the whole size: the case that quadratic string building would show at once.
void BM_RoundTripOneHugeEntry(benchmark::State& state) {
  const std::vector<std::string> entries{std::string(kFileSize, '\xE0')};
  for (auto _ : state) benchmark::DoNotOptimize(ReadStorageForm(WriteStorageForm(entries)));
  // The rate counts the entry's bytes once, although each pass both writes and reads them.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_RoundTripOneHugeEntry)->Unit(benchmark::kMillisecond);

void BM_PhraseListSave(benchmark::State& state) {
  const ScratchFolder folder;
  const PhraseList list(Entries());
  // The name stays the same, so passes after the first save over an existing file.
  for (auto _ : state) list.Save(folder / "Words.Dat");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_PhraseListSave)->Unit(benchmark::kMillisecond);

void BM_PhraseListLoad(benchmark::State& state) {
  const ScratchFolder folder;
  PhraseList(Entries()).Save(folder / "Words.Dat");
  PhraseList list;
  for (auto _ : state) {
    // One list serves all passes, so from the second on Load starts with a list that is already
    // filled.
    list.Load(folder / "Words.Dat");
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_PhraseListLoad)->Unit(benchmark::kMillisecond);

// The same bytes written and synced, then read, with nothing in between: the floor.
void BM_RawWrite(benchmark::State& state) {
  const ScratchFolder folder;
  const auto path = folder / "Raw.Dat";
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // fsync is inside the timed loop, so the figure includes the flush to disk and not just the
    // copy into the page cache.
    if (fd < 0 || ::write(fd, RtfBytes().data(), RtfBytes().size()) < 0 || ::fsync(fd) != 0) {
      state.SkipWithError("raw write failed");
    }
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state) {
  const ScratchFolder folder;
  const auto path = folder / "Raw.Dat";
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, RtfBytes().data(), RtfBytes().size()) < 0) {
      state.SkipWithError("raw write failed");
    }
    ::close(fd);
  }
  // Allocated once before the loop, so the passes time reading without the cost of a new buffer.
  std::string buffer(RtfBytes().size(), '\0');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t used = 0;
    // read may return less than was asked for: after 4,096 bytes the next call continues at offset
    // 4,096. End of file or an error ends the loop.
    while (fd >= 0 && used < buffer.size()) {
      const ssize_t got = ::read(fd, buffer.data() + used, buffer.size() - used);
      if (got <= 0) break;
      used += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(used);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * RtfBytes().size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace besedka

// Expands to main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
