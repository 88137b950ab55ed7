// The restore's reading of any file as a backup: it never crashes, hangs or holds more than its
// limits; what it takes is regular files with names a backup holds, each once, the phrase store
// among them; and what it takes, restored into an empty Base and backed up again, is the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "io/FileError.h"
#include "ui/console/tool/BaseArchive.h"

using besedka::fuzz::Require;

namespace {

// Small, so that a hostile input is refused long before memory runs short.
constexpr besedka::ArchiveLimits kLimits{
    .file_bytes = 1 << 20, .total_bytes = 4 << 20, .files = 64};

bool ByName(const besedka::ArchivedFile& a, const besedka::ArchivedFile& b) {
  return a.name < b.name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  besedka::fuzz::EmptyScratchFolder();
  const std::filesystem::path& scratch = besedka::fuzz::ScratchFolder();
  const std::filesystem::path archive = scratch / "in.tar.gz";
  besedka::fuzz::WriteFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));

  std::vector<besedka::ArchivedFile> files;
  try {
    files = besedka::ReadBaseBackup(archive, kLimits);
  } catch (const besedka::ArchiveRefusal&) {
    return 0;
  }
  Require(!files.empty() && files.size() <= kLimits.files, "a backup taken holds its files");
  std::size_t total = 0;
  for (const besedka::ArchivedFile& file : files) {
    Require(besedka::IsBackedUpName(file.name), "every name taken is one a backup holds");
    Require(file.bytes.size() <= kLimits.file_bytes, "no file over the limit");
    total += file.bytes.size();
  }
  Require(total <= kLimits.total_bytes, "no more than the limit in all");

  // Put back into an empty Base and backed up again: the same files.
  const std::filesystem::path root = scratch / "work";
  std::filesystem::create_directories(root / "Base");
  const besedka::WorkFolder folder(root);
  try {
    const besedka::RestoreSummary summary = besedka::RestoreBaseBackup(folder, files);
    Require(summary.files == files.size() && summary.kept == 0, "an empty Base replaces nothing");
    besedka::WriteBaseBackup(folder, scratch / "again.tar.gz", kLimits);
  } catch (const besedka::FileError&) {
    // A name the file system refuses (too long, say) is its refusal, not a finding.
    return 0;
  }
  std::vector<besedka::ArchivedFile> again = besedka::ReadBaseBackup(scratch / "again.tar.gz");
  std::sort(files.begin(), files.end(), ByName);
  std::sort(again.begin(), again.end(), ByName);
  Require(again.size() == files.size(), "the backup again holds as many files");
  for (std::size_t i = 0; i < files.size(); ++i) {
    Require(again[i].name == files[i].name && again[i].bytes == files[i].bytes,
            "the backup again holds the same files");
  }
  return 0;
}
