// `besedka base compact`: the changes a chat keeps in the journal beside the store go into the
// store itself, and the journal is removed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StoreJournal.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/DamagedFiles.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

int RunCompact(const ToolContext& tool, const Parsed&) {
  // The lock is taken without its usual folding. Otherwise the journal would be gone before the
  // calls below, and they could not say what became of it.
  const auto lock = tool.LockAlone(false);
  if (!lock) return kToolFailed;
  // This stands before the first fold, so a refusal stops the whole command and not just the work
  // on one file.
  if (RefuseDamagedFiles(tool.folder, tool.err, false)) return kToolFailed;
  const std::filesystem::path store = tool.Resolve(files::kWords);
  const auto compact = [&tool](const std::filesystem::path& file, bool say_none) {
    const std::string name = tool.Name(file);
    const std::string journal = tool.Name(JournalPathOf(file));
    // The fold does its work here and the state tells what happened. A mismatch is no failure: the
    // journal is removed, its changes are dropped and the command still returns 0.
    switch (FoldJournalInto(file, true)) {
      case JournalState::kNone:
        // Only the store reports that there was nothing to do, so a run without journals prints
        // one line instead of up to three.
        if (say_none) {
          tool.out << Fill(Tr("%s holds every change; no journal is left beside it.\n"), {name});
        }
        break;
      case JournalState::kPending:
        tool.out << Fill(Tr("Wrote the changes of %s into %s and removed the journal.\n"),
                         {journal, name});
        break;
      case JournalState::kMismatch:
        tool.out << Fill(Tr("Removed %s, which was written beside another %s; none of it was "
                            "applied.\n"),
                         {journal, name});
        break;
    }
  };
  // Each file is folded by itself, not as one batch: if a later fold throws, the earlier ones stay
  // done, and a second run takes up the journals that are left.
  compact(store, true);
  // The fallback files keep a journal of their own only while a chat adds to them.
  for (const std::string_view list : {files::kQuestionReplies, files::kStatementReplies}) {
    const std::filesystem::path file = tool.Resolve(list);
    // A fallback file that is absent is skipped along with its journal, without a message.
    if (std::filesystem::exists(file)) compact(file, false);
  }
  return 0;
}

// With no options but help, RunCompact has no use for its Parsed argument; RunBase has answered
// --help before calling it.
const Option kCompactOptions[] = {kHelpOption};

}  // namespace

const BaseCommand kCompactCommand{
    .name = "compact",
    .table = {.prefix = "besedka base compact",
              .usage = N_("Usage: besedka base compact\n"),
              .about = N_(
                  "A chat saves what each turn changes in the journal Base/Words.Jnl beside the\n"
                  "store and writes Base/Words.Dat whole only now and then and when it ends.\n"
                  "compact writes the journal's changes into Base/Words.Dat now and removes the\n"
                  "journal; a journal written beside another Base/Words.Dat (one replaced since)\n"
                  "is removed without being applied. The fallback files Base/W1.Dat and\n"
                  "Base/W2.Dat keep journals of their own (W1.Jnl, W2.Jnl), compacted alike.\n"),
              .options = kCompactOptions},
    .summary = N_("write the journal's changes into the store and remove the journal"),
    .run = RunCompact,
};

}  // namespace besedka
