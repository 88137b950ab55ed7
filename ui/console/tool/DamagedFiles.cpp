/*
 * Judges phrase files and, for a damaged one, prints a single line giving the file, the reason and
 * what became of its copy. RefuseDamagedFiles reads the files itself and hands each verdict to
 * RefuseDamaged; a caller that already has a verdict goes to RefuseDamaged directly. Both only
 * report true, so holding back the write is up to the caller.
 */
#include "ui/console/tool/DamagedFiles.h"

#include <exception>
#include <string_view>

#include "io/FileError.h"
#include "io/WallClock.h"
#include "phrasebase/DamagedCopy.h"
#include "phrasebase/PhraseFiles.h"
#include "ui/console/DamageMessage.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {

KeptCopy KeepCopyOf(const WorkFolder& folder, const std::filesystem::path& file) {
  try {
    return {.name = DisplayName(folder, KeepDamagedCopy(file, SystemWallClock())), .failure = {}};
  } catch (const std::exception& error) {
    // The empty name is what RefuseDamaged tests to choose its wording, so a failure must never
    // come with a name.
    return {.name = {}, .failure = error.what()};
  }
}

bool RefuseDamaged(const WorkFolder& folder, std::ostream& err, const std::filesystem::path& file,
                   const std::optional<FileDamage>& damage) {
  if (!damage) return false;
  const std::string name = DisplayName(folder, file);
  // Copied before anything is printed, since the outcome decides which of the two messages is
  // used.
  const KeptCopy copy = KeepCopyOf(folder, file);
  err << "besedka: ";
  if (copy.name.empty()) {
    err << Fill(Tr("%s is damaged (%s); it is left as it is (no copy could be made: %s) and "
                   "nothing was written; besedka base check --fix repairs it."),
                {name, DamageReason(*damage), copy.failure});
  } else {
    err << Fill(Tr("%s is damaged (%s); it is left as it is, a copy is kept as %s, and nothing "
                   "was written; besedka base check --fix repairs it."),
                {name, DamageReason(*damage), copy.name});
  }
  err << "\n";
  return true;
}

bool RefuseDamagedFiles(const WorkFolder& folder, std::ostream& err, bool fallbacks) {
  bool refused = false;
  auto judge = [&](std::string_view name, bool store) {
    const std::filesystem::path file = folder.Resolve(name);
    try {
      const JudgedFile read = store ? ReadJudgedStore(file) : ReadJudgedFlatFile(file);
      // With |= each file is still judged, copied and reported after an earlier one was refused; a
      // short-circuiting || would stop at the first.
      refused |= RefuseDamaged(folder, err, file, read.damage);
    } catch (const FileError&) {
    }
  };
  judge(files::kWords, true);
  if (fallbacks) {
    judge(files::kQuestionReplies, false);
    judge(files::kStatementReplies, false);
  }
  return refused;
}

}  // namespace besedka
