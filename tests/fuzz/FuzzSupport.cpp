/*
 * Supplies fuzz targets with bounded draws, scratch files and a recorded view, and aborts when a
 * check fails. The first call to ScratchFolder creates one folder, which later calls reuse. Its
 * name carries the process id, so fuzzers running side by side keep their files apart.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "phrasebase/PhraseList.h"

namespace besedka::fuzz {

void Fail(std::string_view what) {
  // A string_view need not end in a null byte, so the length is passed as the precision.
  std::fprintf(stderr, "==besedka-fuzz== broken promise: %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::abort();
}

int FuzzRandom::RandomBelow(int n) {
  // With n = 0 the range below would be 0 to -1, which the provider aborts on; n = 6 draws 0 to 5.
  if (n <= 0) return 0;
  return data_.ConsumeIntegralInRange(0, n - 1);
}

namespace {

std::filesystem::path MakeScratchFolder() {
  std::error_code ec;
  std::filesystem::path base = "/dev/shm";
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  const auto folder = base / ("besedka-fuzz-" + std::to_string(::getpid()));
  // An earlier process with the same id may have left files here.
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
  });
  return folder;
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path folder = MakeScratchFolder();
  return folder;
}

void EmptyScratchFolder() {
  std::error_code ec;
  // Only the contents go, so the path ScratchFolder returned stays usable.
  for (const auto& entry : std::filesystem::directory_iterator(ScratchFolder(), ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  // Lets a target write Base/Words.Dat straight after emptying the folder.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out), "the scratch folder takes a file");
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string FuzzHost::ViewLine(int i) const {
  // Negative numbers must be caught before the cast makes them huge.
  if (i < 0 || i >= ViewLineCount()) return {};
  return view[static_cast<std::size_t>(i)];
}

void FuzzHost::AppendToView(const std::string& text, const LineLook&) {
  // A line break inside the text starts a further line, as in the window.
  PhraseList lines;
  lines.Append(text);
  view.insert(view.end(), lines.entries().begin(), lines.entries().end());
}

std::size_t CountOf(std::string_view text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

}  // namespace besedka::fuzz
