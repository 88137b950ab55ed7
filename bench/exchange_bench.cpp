// How reading the exchange file and converting the keyboard layout grow with the text: both
// must stay linear, up to an exchange file of 100 MB that another program left behind.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "selftalk/ExchangeFile.h"
#include "text/LayoutConverter.h"

namespace {

// Text with lone LFs, lone CRs, CR LFs and reserved characters mixed in: every branch of the
// reading runs.
std::string MixedText(std::size_t size) {
  static const char kPieces[] = "abc\xE0\xFF \n;\r\n^\r_";
  std::mt19937 engine(7);
  std::string text(size, ' ');
  for (char& c : text) c = kPieces[engine() % (sizeof kPieces - 1)];
  return text;
}

void BM_ReadExchangeFile(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto path = std::filesystem::temp_directory_path() /
                    ("besedka-exchange-bench-" + std::to_string(size) + ".dat");
  {
    const std::string text = MixedText(size);
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(size));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(besedka::ReadExchangeFile(path));
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadExchangeFile)
    ->Arg(1 << 10)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->Arg(100 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ConvertLayout(benchmark::State& state) {
  const std::string text = MixedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(besedka::ConvertLayout(text));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertLayout)->Range(16, 1 << 20)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
