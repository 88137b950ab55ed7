/*
 * Keeps a dated copy of a file beside it and returns that copy's path. KeepDamagedCopy() first
 * looks for a copy with the same bytes, so repeated calls on an unchanged file do not pile up
 * copies. Otherwise it tries numbered names until one is free, or turns out to hold these very
 * bytes.
 */
#include "phrasebase/DamagedCopy.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "io/AtomicFile.h"
#include "io/FileError.h"
#include "io/WholeFile.h"

namespace besedka {
namespace {

std::string LocalDate(const WallClock& clock) {
  const std::time_t seconds = static_cast<std::time_t>(clock.NowNanos() / 1'000'000'000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Compared piece by piece: a damaged file may be hundreds of megabytes.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  const auto size_a = std::filesystem::file_size(a, ec);
  if (ec) return false;
  const auto size_b = std::filesystem::file_size(b, ec);
  if (ec || size_a != size_b) return false;
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::vector<char> piece_a(1 << 16);
  std::vector<char> piece_b(1 << 16);
  while (in_a && in_b) {
    in_a.read(piece_a.data(), static_cast<std::streamsize>(piece_a.size()));
    in_b.read(piece_b.data(), static_cast<std::streamsize>(piece_b.size()));
    if (in_a.gcount() != in_b.gcount()) return false;
    if (!std::equal(piece_a.begin(), piece_a.begin() + in_a.gcount(), piece_b.begin())) {
      return false;
    }
  }
  // Both streams must have stopped at their end; a read error gives false. A file of exactly 65536
  // bytes takes a second, empty read to get there.
  return in_a.eof() && in_b.eof();
}

// A copy of `file` already beside it, by its bytes.
std::filesystem::path ExistingCopy(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".damaged-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(file), ec)) {
    const std::string name = entry.path().filename().string();
    // The prefix stops before the date, so a copy kept on another day counts too.
    if (!name.starts_with(prefix) || !entry.is_regular_file(ec)) continue;
    if (SameBytes(file, entry.path())) return entry.path();
  }
  return {};
}

}  // namespace

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& file, const WallClock& clock) {
  if (std::filesystem::path existing = ExistingCopy(file); !existing.empty()) return existing;
  std::filesystem::path base = file;
  base += ".damaged-" + LocalDate(clock);
  for (int number = 1;; ++number) {
    std::filesystem::path copy = base;
    // The first copy of a day has no number; the next ones end in .2, .3 and so on.
    if (number > 1) copy += "." + std::to_string(number);
    std::error_code ec;
    if (std::filesystem::exists(copy, ec)) continue;
    AtomicFileWriter writer(copy);
    ReadWholeFile(file, [&writer](std::string_view piece) { writer.Write(piece); });
    writer.Seal();
    // Another copy of the program may have kept it under this very name a moment ago.
    if (writer.InstallIfAbsent()) return copy;
    // The name was taken after the exists() check. Equal bytes make that file the wanted copy;
    // otherwise the next number is tried.
    if (SameBytes(file, copy)) return copy;
  }
}

}  // namespace besedka
