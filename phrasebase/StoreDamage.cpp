/*
 * Reads a phrase file piece by piece and returns its entries with a verdict on damage. Both public
 * readers share ReadWithForm; a store is then judged by its form and its records, a flat file by
 * its form alone. Damage is returned, not thrown, and the entries read come back with it.
 */
#include "phrasebase/StoreDamage.h"

#include <string_view>
#include <utility>

#include "io/WholeFile.h"
#include "phrasebase/RecordGrammar.h"
#include "phrasebase/StorageForm.h"

namespace besedka {
namespace {

bool Irregular(std::string_view line) {
  return !CheckRecord(line).regular() || HoldsControlByte(line);
}

JudgedFile ReadWithForm(const std::filesystem::path& path, bool& whole) {
  StorageFormReader reader;
  ReadWholeFile(path, [&reader](std::string_view piece) { reader.Feed(piece); });
  JudgedFile file;
  file.entries = reader.Finish();
  // Asked after Finish(), since the answer holds only once the reading has ended.
  whole = reader.Whole();
  return file;
}

std::string Describe(const std::filesystem::path& path, const FileDamage& damage) {
  if (damage.kind == FileDamage::Kind::kCutShort) {
    return "File " + path.string() + " is damaged: its RTF document does not end";
  }
  return "File " + path.string() + " is damaged: " + std::to_string(damage.irregular) + " of " +
         std::to_string(damage.records) + " lines are no phrase store records";
}

}  // namespace

std::optional<FileDamage> JudgeStore(const std::vector<std::string>& entries, bool whole) {
  if (!whole) return FileDamage{.kind = FileDamage::Kind::kCutShort};
  // The header is no record; without the check for empty, the unsigned subtraction would wrap
  // around.
  const std::size_t records = entries.empty() ? 0 : entries.size() - 1;
  std::size_t irregular = 0;
  for (std::size_t at = 1; at < entries.size(); ++at) {
    if (Irregular(entries[at])) ++irregular;
  }
  // Multiplying avoids the rounding of records / 10: of 100 records 10 irregular ones pass and 11
  // do not; of 20 records 8 pass and 9 do not.
  if (irregular <= kFewIrregularLines || irregular * 10 <= records) return std::nullopt;
  return FileDamage{
      .kind = FileDamage::Kind::kNotAStore, .records = records, .irregular = irregular};
}

std::optional<FileDamage> JudgeFlatFile(bool whole) {
  if (whole) return std::nullopt;
  return FileDamage{.kind = FileDamage::Kind::kCutShort};
}

JudgedFile ReadJudgedStore(const std::filesystem::path& path) {
  bool whole = true;
  JudgedFile file = ReadWithForm(path, whole);
  file.damage = JudgeStore(file.entries, whole);
  return file;
}

JudgedFile ReadJudgedFlatFile(const std::filesystem::path& path) {
  bool whole = true;
  JudgedFile file = ReadWithForm(path, whole);
  file.damage = JudgeFlatFile(whole);
  return file;
}

// The base is built first, so Describe reads path before it is moved from.
DamagedFileError::DamagedFileError(std::filesystem::path path, FileDamage damage)
    : std::runtime_error(Describe(path, damage)), path_(std::move(path)), damage_(damage) {}

}  // namespace besedka
