/*
 * Turns a list of pending renames into checksummed text and back, and finds such records in a
 * folder. Encoding writes a header, a count, two length-prefixed fields for each rename and last a
 * checksum over all of that. Decoding checks the checksum first, then takes the parts off the
 * front of a shrinking view, and gives the whole list or nothing. The search for named temporaries
 * lists the folder's records, then reads and decodes them one by one, passing over those that
 * fail.
 */
#include "io/CommitRecord.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "io/FileError.h"
#include "io/WholeFile.h"

namespace besedka {
namespace {

constexpr std::string_view kPrefix = ".besedka.commit-";
constexpr std::string_view kHeader = "besedka commit 1\n";
constexpr std::string_view kChecksum = "crc32 ";
// A record names a few files; anything larger is no record of ours.
constexpr std::size_t kLargestRecord = 1 << 20;

// The usual reflected CRC-32. The table holds the result of eight single-bit steps for each byte
// value, so the loop below advances a whole byte at a time. A change to any constant here would
// make records already on disk fail their check.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string Hex(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// A field as its length, a space, its bytes and a line break: a path may hold any byte.
void PutField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ' ';
  out += field;
  out += '\n';
}

// Takes one field off the front of `in`, which moves only on success. For "3 abc\n" the space is
// at 1 and the size is 3; the 4 bytes after the space just hold the text and its line break, and 6
// bytes are removed. The result points into the record's bytes, so it must not outlive them.
std::optional<std::string_view> TakeField(std::string_view& in) {
  const auto space = in.find(' ');
  if (space == std::string_view::npos || space == 0) return std::nullopt;
  std::size_t size = 0;
  const auto [end, ec] = std::from_chars(in.data(), in.data() + space, size);
  if (ec != std::errc() || end != in.data() + space) return std::nullopt;
  if (in.size() - space - 1 < size + 1 || in[space + 1 + size] != '\n') return std::nullopt;
  const std::string_view field = in.substr(space + 1, size);
  in.remove_prefix(space + 2 + size);
  return field;
}

// The target as the record keeps it: relative to the record's folder when it lies under it.
std::string Kept(const std::filesystem::path& target, const std::filesystem::path& folder) {
  std::error_code ec;
  const auto whole = std::filesystem::absolute(target, ec).lexically_normal();
  const auto base = std::filesystem::absolute(folder, ec).lexically_normal();
  const auto relative = whole.lexically_relative(base);
  // An empty result means no relative path exists, and a leading ".." that the target lies outside
  // the folder; either way the absolute path is kept.
  if (ec || relative.empty() || *relative.begin() == "..") return whole.string();
  return relative.string();
}

// A temporary file of the target's own, in its folder: a record can never rename anything else.
bool IsTemporaryOf(std::string_view temporary, const std::filesystem::path& target) {
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  return temporary.size() > prefix.size() && temporary.starts_with(prefix) &&
         temporary.find('/') == std::string_view::npos;
}

}  // namespace

std::filesystem::path PendingRename::TemporaryPath() const {
  return (target.has_parent_path() ? target.parent_path() : std::filesystem::path(".")) / temporary;
}

std::string NewCommitRecordName() {
  static std::atomic<unsigned long> next{0};
  return std::string(kPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(next.fetch_add(1));
}

bool IsCommitRecordName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return false;
  name.remove_prefix(kPrefix.size());
  const auto dash = name.find('-');
  // "12-3" passes; "-3", "12-" and "12" stop here, and "1-2-3" fails below on its second dash.
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return false;
  return name.find_first_not_of("0123456789-") == std::string_view::npos &&
         name.find('-', dash + 1) == std::string_view::npos;
}

std::string EncodeCommitRecord(const std::vector<PendingRename>& renames,
                               const std::filesystem::path& folder) {
  std::string out(kHeader);
  out += std::to_string(renames.size()) + "\n";
  for (const PendingRename& rename : renames) {
    PutField(out, Kept(rename.target, folder));
    PutField(out, rename.temporary);
  }
  // The sum is taken before the line is appended, so it covers the header, the count and the
  // fields but not itself.
  out += std::string(kChecksum) + Hex(Crc32(out)) + "\n";
  return out;
}

std::optional<std::vector<PendingRename>> DecodeCommitRecord(std::string_view bytes,
                                                             const std::filesystem::path& folder) {
  // Searched from the end, since a path in the body may contain the same text.
  const auto mark = bytes.rfind(kChecksum);
  if (mark == std::string_view::npos) return std::nullopt;
  const std::string_view body = bytes.substr(0, mark);
  // Comparing the whole tail also refuses bytes added after the checksum line.
  if (bytes.substr(mark) != std::string(kChecksum) + Hex(Crc32(body)) + "\n") return std::nullopt;
  std::string_view in = body;
  if (!in.starts_with(kHeader)) return std::nullopt;
  in.remove_prefix(kHeader.size());
  const auto line = in.find('\n');
  std::size_t count = 0;
  if (line == std::string_view::npos ||
      std::from_chars(in.data(), in.data() + line, count).ptr != in.data() + line) {
    return std::nullopt;
  }
  in.remove_prefix(line + 1);
  std::vector<PendingRename> renames;
  for (std::size_t i = 0; i < count; ++i) {
    const auto target = TakeField(in);
    // Without a target no second field is read, so the check on `temporary` below covers both.
    const auto temporary = target ? TakeField(in) : std::nullopt;
    if (!temporary || target->empty()) return std::nullopt;
    // Joining an absolute target to the folder gives the target alone, so both forms that Kept()
    // writes are restored here.
    PendingRename rename{folder / std::filesystem::path(*target), std::string(*temporary)};
    if (!IsTemporaryOf(rename.temporary, rename.target)) return std::nullopt;
    renames.push_back(std::move(rename));
  }
  // Bytes left over mean that the count and the fields disagree.
  if (!in.empty()) return std::nullopt;
  return renames;
}

std::vector<std::string> CommitRecordsIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsCommitRecordName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // readdir promises no order. The sort is by text, so process 10 comes before process 9.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::filesystem::path> TemporariesNamedByRecords(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> named;
  for (const std::string& name : CommitRecordsIn(folder)) {
    try {
      const auto renames = DecodeCommitRecord(ReadFileBytes(folder / name, kLargestRecord), folder);
      if (!renames) continue;
      for (const PendingRename& rename : *renames) named.push_back(rename.TemporaryPath());
    } catch (const FileError&) {
      // A record that cannot be read protects nothing; the start that finishes it reports it.
    }
  }
  return named;
}

}  // namespace besedka
