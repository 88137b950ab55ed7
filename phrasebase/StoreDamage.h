// Whether a phrase file read whole is damaged, from what its reading tells: an RTF document whose
// groups never close was cut short (a torn copy, a full disk, a damaged archive), and a phrase
// store most of whose lines break the record grammar is no phrase store at all (random bytes,
// another program's file). Either way what was read is not the file its writer left, and writing
// it back would make the loss permanent; plain text cut at a line's end cannot be told apart.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace besedka {

struct FileDamage {
  enum class Kind {
    kCutShort,   // an RTF document that does not end
    kNotAStore,  // too many irregular lines for a phrase store
  };
  Kind kind = Kind::kCutShort;
  // For kNotAStore: the lines from index 1 on, and those of them that break the strict form or
  // hold a control byte.
  std::size_t records = 0;
  std::size_t irregular = 0;

  bool operator==(const FileDamage&) const = default;
};

// A store is no store once more than a tenth of its records are irregular, and more than this
// many: a few hand-edited lines in a small store are the user's, not damage.
inline constexpr std::size_t kFewIrregularLines = 8;

// The verdict over the phrase store's entries (header first) and whether the reader found the
// file's form ended (StorageFormReader::Whole).
std::optional<FileDamage> JudgeStore(const std::vector<std::string>& entries, bool whole);
// A flat file (the fallback and reply files) has no grammar to judge: only its form.
std::optional<FileDamage> JudgeFlatFile(bool whole);

// What a file read whole gives: its entries, and the verdict. Throws FileError::CannotOpen.
struct JudgedFile {
  std::vector<std::string> entries;
  std::optional<FileDamage> damage;
};
JudgedFile ReadJudgedStore(const std::filesystem::path& path);
JudgedFile ReadJudgedFlatFile(const std::filesystem::path& path);

// The refusal to write over a damaged file: what was read of it is less than it held. The message
// (English, for logs) names the file; front ends say it in their own words from path() and
// damage().
class DamagedFileError : public std::runtime_error {
 public:
  DamagedFileError(std::filesystem::path path, FileDamage damage);

  const std::filesystem::path& path() const { return path_; }
  const FileDamage& damage() const { return damage_; }

 private:
  std::filesystem::path path_;
  FileDamage damage_;
};

}  // namespace besedka
