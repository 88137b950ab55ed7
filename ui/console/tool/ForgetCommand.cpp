// `besedka base forget`: removes an answer and a key that should not have been learned.
#include <optional>
#include <string>
#include <vector>

#include "phrasebase/BackedUpFile.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/Forgetting.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StoreDamage.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/DamagedFiles.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// The exit status for a TEXT that is refused before any lock is taken or file is read.
constexpr int kUsageError = 2;

// What was taken out, by kind, for the summary.
struct Removed {
  std::size_t answers = 0;
  std::size_t records = 0;
  std::size_t entries = 0;
};

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& parts) {
  std::string listed;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Only the joint before the last part gets the translated "and": with three parts, i = 1 adds
    // ", " and i = 2 adds " and ". A single part gets no joint.
    if (i > 0) listed += i + 1 == parts.size() ? Tr(" and ") : ", ";
    listed += parts[i];
  }
  return listed;
}

// Prints one removal and counts it.
void Report(const ToolContext& tool, const BackedUpFile& file, const Removal& removal,
            Removed& removed) {
  // Runs in a dry run too, and before Commit in a real one, so these lines tell what was found,
  // not yet what was written.
  tool.out << LineOf(tool.Name(file.path), removal.line);
  switch (removal.kind) {
    case Removal::Kind::kAnswer:
      ++removed.answers;
      tool.out << Fill(Tr("the answer %s of the key %s"),
                       {Quoted(removal.text), Quoted(removal.key)})
               << "\n";
      break;
    case Removal::Kind::kRecord:
      ++removed.records;
      tool.out << Fill(Tr("the record %s"), {Quoted(removal.text)}) << "\n";
      break;
    case Removal::Kind::kEntry:
      ++removed.entries;
      tool.out << Quoted(removal.text) << "\n";
      break;
  }
}

// The key shown is TEXT after UpperCyrillic, so the user sees both forms that were searched for.
void SayNothingToForget(const ToolContext& tool, const std::string& text, const std::string& key,
                        const std::string& store, bool fallback) {
  if (fallback) {
    tool.out << Fill(Tr("Nothing to forget: no answer %s and no key %s in %s, and no entry %s in "
                        "the fallback files.\n"),
                     {Quoted(text), Quoted(key), store, Quoted(text)});
  } else {
    tool.out << Fill(Tr("Nothing to forget: no answer %s and no key %s in %s.\n"),
                     {Quoted(text), Quoted(key), store});
  }
}

// Checks TEXT, locks, loads the files, refuses if one is damaged, removes in memory, and commits
// last. A dry run goes the same way but takes no lock and stops short of the commit, so its list
// comes from the same code as a real removal.
int RunForget(const ToolContext& tool, const Parsed& parsed) {
  const std::string_view typed = parsed.words[0];
  const std::string problem = typed.empty() ? Tr("TEXT is empty") : Cp1251Problem(typed);
  if (!problem.empty()) {
    // "TEXT is empty" is a whole sentence, while Cp1251Problem gives only the words that complete
    // "TEXT holds ...".
    tool.err << "besedka base forget: "
             << (typed.empty() ? problem : Fill(Tr("TEXT holds %s"), {problem})) << "\n";
    return kUsageError;
  }
  const bool dry_run = parsed.Has("--dry-run");
  const bool fallback = parsed.Has("--fallback");
  // Entries are kept in code page 1251, so the comparison needs TEXT in that form; the check above
  // has already turned away what the code page cannot hold.
  const std::string text = Utf8ToCp1251(typed);
  const std::string key = UpperCyrillic(text);

  std::optional<BaseLock> lock;
  // The assignment inside the condition is meant: a real run stores the lock in `lock`, which
  // holds it until return, and fails when there is none.
  if (!dry_run && !(lock = tool.LockAlone())) return kToolFailed;

  std::vector<BackedUpFile> files;
  // The store must stay at index 0: both loops below use i == 0 to tell it, with its records and
  // keys, from the flat fallback files.
  files.push_back(BackedUpFile::Load(tool.Resolve(files::kWords)));
  if (fallback) {
    files.push_back(BackedUpFile::Load(tool.Resolve(files::kQuestionReplies)));
    files.push_back(BackedUpFile::Load(tool.Resolve(files::kStatementReplies)));
  }
  bool damaged = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Judges the contents already loaded, the same ones that are edited below, instead of reading
    // the files again through RefuseDamagedFiles.
    const std::optional<FileDamage> damage =
        i == 0 ? JudgeStore(files[i].entries, files[i].whole) : JudgeFlatFile(files[i].whole);
    damaged |= RefuseDamaged(tool.folder, tool.err, files[i].path, damage);
  }
  // Tested after the loop, so that every damaged file is named, and before any removal is made or
  // printed.
  if (damaged) return kToolFailed;
  Removed removed;
  FileBatch batch;
  std::vector<std::string> backups;
  for (std::size_t i = 0; i < files.size(); ++i) {
    BackedUpFile& file = files[i];
    // The removals are made in file.entries itself, through the reference into `files`, and that
    // is what QueueReplacement then queues.
    const std::vector<Removal> removals =
        i == 0 ? ForgetInStore(file.entries, text, key) : ForgetInFlatFile(file.entries, text);
    for (const Removal& removal : removals) Report(tool, file, removal, removed);
    // A file that lost nothing is not queued, so neither it nor its earlier .bak is replaced.
    if (!removals.empty()) {
      file.QueueReplacement(batch);
      backups.push_back(tool.Name(file.path) + ".bak");
    }
  }
  if (batch.empty()) {
    SayNothingToForget(tool, text, key, tool.Name(files[0].path), fallback);
    return 0;
  }
  // At least one count is above zero here, because an empty batch has already returned; the list
  // is never blank. Two answers and one record give "2 answers and 1 record".
  std::vector<std::string> parts;
  if (removed.answers > 0) parts.push_back(Counted(removed.answers, "answer", "answers"));
  if (removed.records > 0) parts.push_back(Counted(removed.records, "record", "records"));
  if (removed.entries > 0) {
    parts.push_back(Counted(removed.entries, "fallback entry", "fallback entries"));
  }
  if (dry_run) {
    tool.out << Fill(Tr("Dry run: %s would be removed; nothing was written.\n"), {Listed(parts)});
    return 0;
  }
  // All changed files go through one Commit, and the summary is printed only after it has
  // returned.
  batch.Commit();
  tool.out << Fill(Tr("Removed %s; kept as they were: %s.\n"), {Listed(parts), Listed(backups)});
  return 0;
}

const Option kForgetOptions[] = {
    {.name = "--dry-run", .help = N_("only print what would be removed")},
    {.name = "--fallback",
     .help = N_("also remove the entries equal to TEXT from the fallback files")},
    kHelpOption,
};

}  // namespace

const BaseCommand kForgetCommand{
    .name = "forget",
    .table =
        {.prefix = "besedka base forget",
         .usage = N_("Usage: besedka base forget [--dry-run] [--fallback] TEXT\n"),
         .about = N_(
             "Removes from the phrase store every answer equal to TEXT (exactly as it is shown, "
             "letter\n"
             "case included) and every record whose key is TEXT in capitals, and prints what it\n"
             "removed. --fallback also removes the entries equal to TEXT from Base/W1.Dat and\n"
             "Base/W2.Dat. --dry-run only prints. Each file as it was is kept as NAME.bak (the "
             "store's\n"
             "as Base/Words.Dat.bak), replaced by the next forget.\n"),
         .options = kForgetOptions,
         .words = 1,
         .missing_word = N_("TEXT is missing")},
    .summary = N_("remove an answer and a key that were learned"),
    .run = RunForget,
};

}  // namespace besedka
