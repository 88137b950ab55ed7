// `besedka base check`: finds the lines that break the store's grammar or hold control
// characters, and with --fix removes or mends them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/BackedUpFile.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/JournalFold.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StoreDamage.h"
#include "phrasebase/StoreHeader.h"
#include "phrasebase/StoreJournal.h"
#include "ui/console/DamageMessage.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/DamagedFiles.h"
#include "ui/console/tool/StoreGrammar.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// The regular lines that still hold control characters; an irregular one goes whole anyway.
std::vector<LineProblem> ControlledRegularLines(const std::vector<std::string>& entries) {
  std::vector<LineProblem> controls;
  for (LineProblem& problem : ControlCharacterLines(entries)) {
    if (IrregularReason(entries[problem.line - 1]).empty()) controls.push_back(std::move(problem));
  }
  return controls;
}

// The summary of a check without --fix.
void SayFound(const ToolContext& tool, const std::string& irregular, const std::string& controlled,
              const std::string& name, bool any_irregular, bool any_controlled) {
  // At least one of the two flags has to be true. With both false this first branch would still
  // announce irregular lines to remove; RunCheck calls only when one of the lists has an entry.
  if (!any_controlled) {
    tool.out << Fill(Tr("%s in %s; besedka base check --fix removes them.\n"), {irregular, name});
  } else if (!any_irregular) {
    tool.out << Fill(Tr("%s with control characters in %s; besedka base check --fix makes the "
                        "control characters spaces.\n"),
                     {controlled, name});
  } else {
    tool.out << Fill(Tr("%s and %s with control characters in %s; besedka base check --fix "
                        "removes the irregular lines and makes the control characters spaces.\n"),
                     {irregular, controlled, name});
  }
}

// The summary of a check with --fix.
void SayFixed(const ToolContext& tool, const std::string& irregular, const std::string& controlled,
              const std::string& name, bool any_irregular, bool any_controlled) {
  // The same split and the same precondition as in SayFound. The arguments fill the %s marks in
  // order, so `name` is given twice: once for the store and once for its .bak.
  if (!any_controlled) {
    tool.out << Fill(Tr("Removed %s from %s; the store as it was is kept as %s.bak.\n"),
                     {irregular, name, name});
  } else if (!any_irregular) {
    tool.out << Fill(Tr("Made the control characters of %s spaces in %s; the store as it was is "
                        "kept as %s.bak.\n"),
                     {controlled, name, name});
  } else {
    tool.out << Fill(Tr("Removed %s and made the control characters of %s spaces in %s; the store "
                        "as it was is kept as %s.bak.\n"),
                     {irregular, controlled, name, name});
  }
}

// The store's entries without the irregular lines and with the control characters spaces.
std::vector<std::string> Mended(std::vector<std::string> entries,
                                const std::vector<LineProblem>& irregular,
                                const std::vector<LineProblem>& controls) {
  for (const LineProblem& problem : controls) {
    std::string& line = entries[problem.line - 1];
    line = SpacedControlCharacters(std::move(line));
  }
  std::vector<std::string> kept;
  std::size_t next = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (next < irregular.size() && irregular[next].line == i + 1) {
      ++next;
      continue;
    }
    kept.push_back(std::move(entries[i]));
  }
  return kept;
}

// The line that names a damaged store and the copy kept of it.
void SayDamaged(const ToolContext& tool, const std::string& name, const FileDamage& damage,
                const KeptCopy& copy) {
  // An empty copy name means that the copy failed, and `failure` then says why. The check goes on
  // either way.
  if (copy.name.empty()) {
    tool.out << Fill(Tr("%s is damaged (%s); no copy of it could be made: %s.\n"),
                     {name, DamageReason(damage), copy.failure});
  } else {
    tool.out << Fill(Tr("%s is damaged (%s); a copy of it is kept as %s.\n"),
                     {name, DamageReason(damage), copy.name});
  }
}

// The reply files that are there and cut short: written anew by --fix with the store.
std::vector<BackedUpFile> DamagedReplyFiles(const ToolContext& tool) {
  std::vector<BackedUpFile> damaged;
  for (std::string_view name : {files::kQuestionReplies, files::kStatementReplies}) {
    const std::filesystem::path path = tool.Resolve(name);
    // A reply file that does not exist is no damage; it is passed over and --fix does not create
    // it.
    if (!std::filesystem::exists(path)) continue;
    BackedUpFile file = BackedUpFile::Load(path);
    // Only the file as a whole is judged here; its entries are not held against the store's
    // grammar.
    if (JudgeFlatFile(file.whole)) damaged.push_back(std::move(file));
  }
  return damaged;
}

// A journal left beside another store than the one it was written for: its changes are never
// applied, and --fix removes it. Returns whether there was one.
bool CheckJournal(const ToolContext& tool, const std::filesystem::path& store, bool fix) {
  const std::filesystem::path journal = JournalPathOf(store);
  if (fix) {
    // This call does more than look: a pending journal is folded into the store here, without a
    // message. Only a mismatch is reported, because only then were changes thrown away.
    if (FoldJournalInto(store, true) != JournalState::kMismatch) return false;
    tool.out << Fill(Tr("Removed %s, which was written beside another %s; none of it was "
                        "applied.\n"),
                     {tool.Name(journal), tool.Name(store)});
    return true;
  }
  // Without --fix the journal is only inspected. A pending one is the normal state after a chat
  // has saved its turns, so it gives no message and does not affect the exit status.
  if (InspectJournal(store) != JournalState::kMismatch) return false;
  tool.out << Fill(Tr("%s was written beside another %s and is not applied; besedka base check "
                      "--fix removes it.\n"),
                   {tool.Name(journal), tool.Name(store)});
  return true;
}

int RunCheck(const ToolContext& tool, const Parsed& parsed) {
  const bool fix = parsed.Has("--fix");
  std::optional<BaseLock> lock;
  // Folding is turned off because CheckJournal does it below and needs the state it returns to
  // tell a mismatch. The lock is held to the end of the function, so no other holder can write
  // between the load and the commit. Without --fix no lock is taken.
  if (fix && !(lock = tool.LockAlone(false))) return kToolFailed;

  // The journals come before the store is loaded. With --fix the pending changes go into the file
  // first; entries loaded earlier would lack them, and writing those entries back would undo the
  // fold.
  bool stale_journal = CheckJournal(tool, tool.Resolve(files::kWords), fix);
  for (const std::string_view list : {files::kQuestionReplies, files::kStatementReplies}) {
    const std::filesystem::path path = tool.Resolve(list);
    // CheckJournal stands on the left of || so that it runs for each file. The other way round,
    // one stale journal would leave the next unreported and, with --fix, not removed.
    if (std::filesystem::exists(path))
      stale_journal = CheckJournal(tool, path, fix) || stale_journal;
  }
  BackedUpFile store = BackedUpFile::Load(tool.Resolve(files::kWords));
  const std::string name = tool.Name(store.path);
  const std::optional<FileDamage> damage = JudgeStore(store.entries, store.whole);
  const std::vector<LineProblem> problems = IrregularLines(store.entries);
  const std::vector<LineProblem> controls = ControlledRegularLines(store.entries);
  const std::vector<BackedUpFile> replies = DamagedReplyFiles(tool);
  // The printer looks each line up in store.entries, so it has to be used before --fix moves the
  // entries out.
  auto print = [&](const LineProblem& problem) {
    tool.out << LineOf(name, problem.line) << problem.reason << ": "
             << Quoted(store.entries[problem.line - 1]) << "\n";
  };
  // The cap holds for each list by itself: 25 irregular lines print 20 and "… and 5 more", and the
  // lines with control characters then start their own count.
  PrintCapped(tool.out, "", problems, print);
  PrintCapped(tool.out, "", controls, print);
  // The copy is made without --fix as well, and before anything is written anew, so it shows the
  // file as it was found.
  if (damage) SayDamaged(tool, name, *damage, KeepCopyOf(tool.folder, store.path));
  // Damage counts on its own: a store cut short after a regular line has no line to list, yet it
  // must not be reported as in order, and --fix has to write it anew.
  const bool store_sound = problems.empty() && controls.empty() && !damage;
  if (store_sound) {
    // The header is an entry but no record: 101 entries are 100 records. An empty store is handled
    // apart because 0 - 1 would wrap around in an unsigned size.
    tool.out << Fill(
        Tr("%s: no irregular lines among %s.\n"),
        {name, Counted(store.entries.empty() ? 0 : store.entries.size() - 1, "record", "records")});
  }
  for (const BackedUpFile& reply : replies) {
    // JudgeFlatFile surely gives a value here, since `replies` holds just the files for which it
    // did.
    SayDamaged(tool, tool.Name(reply.path), *JudgeFlatFile(reply.whole),
               KeepCopyOf(tool.folder, reply.path));
  }
  // With nothing else to repair, a stale journal alone makes the status 1. With --fix it has been
  // removed already, so the status is 0.
  if (store_sound && replies.empty()) return stale_journal && !fix ? kToolFailed : 0;
  const std::string irregular = Counted(problems.size(), "irregular line", "irregular lines");
  const std::string controlled = Counted(controls.size(), "line", "lines");
  if (!fix) {
    // Damage is asked first because SayFound needs a line to speak of; a store that is only cut
    // short would be announced as having 0 irregular lines to remove.
    if (damage) {
      tool.out << Fill(Tr("besedka base check --fix keeps what could be read of %s and writes "
                          "it anew.\n"),
                       {name});
    } else if (!store_sound) {
      SayFound(tool, irregular, controlled, name, !problems.empty(), !controls.empty());
    }
    for (const BackedUpFile& reply : replies) {
      tool.out << Fill(Tr("besedka base check --fix keeps what could be read of %s and writes "
                          "it anew.\n"),
                       {tool.Name(reply.path)});
    }
    return kToolFailed;
  }
  // One batch: the store and the reply files are all repaired or none is.
  FileBatch batch;
  // A sound store is left out of the batch, so repairing only a reply file neither rewrites the
  // store nor replaces its .bak.
  if (!store_sound) {
    store.entries = Mended(std::move(store.entries), problems, controls);
    // A store without even its header line gets one, so that no record is taken for it.
    if (store.entries.empty()) store.entries.emplace_back(kStoreHeader);
    store.QueueReplacement(batch);
  }
  // Reply files are queued with the entries as they were read; unlike the store's, they are not
  // mended.
  for (const BackedUpFile& reply : replies) reply.QueueReplacement(batch);
  // The messages of success come after this call: if it throws, none of them is printed and
  // RunBase reports the error instead.
  batch.Commit();
  if (damage) {
    // Damage implies that the store was not sound, so the entries were mended above and hold at
    // least one line; the subtraction cannot wrap.
    tool.out << Fill(
        Tr("Kept what could be read of %s (%s, %s removed) and wrote it anew; the "
           "damaged file is kept as %s.bak.\n"),
        {name, Counted(store.entries.size() - 1, "record", "records"), irregular, name});
  } else if (!store_sound) {
    SayFixed(tool, irregular, controlled, name, !problems.empty(), !controls.empty());
  }
  for (const BackedUpFile& reply : replies) {
    const std::string reply_name = tool.Name(reply.path);
    tool.out << Fill(Tr("Kept what could be read of %s (%s) and wrote it anew; the damaged file "
                        "is kept as %s.bak.\n"),
                     {reply_name, Counted(reply.entries.size(), "entry", "entries"), reply_name});
  }
  return 0;
}

// RunCheck asks for "--fix" by this same spelling; the two have to change together.
const Option kCheckOptions[] = {
    {.name = "--fix",
     .help = N_("remove the irregular lines and make each control character a space")},
    kHelpOption,
};

}  // namespace

const BaseCommand kCheckCommand{
    .name = "check",
    .table =
        {.prefix = "besedka base check",
         .usage = N_("Usage: besedka base check [--fix]\n"),
         .about = N_(
             "Lists the lines of the phrase store that break its grammar, and the lines that hold\n"
             "control characters (a tab, say, from a file trained before they were taken out), "
             "with\n"
             "their line numbers and why (a control character shown as \\xNN, as forget shows "
             "it);\n"
             "the exit status is 1 when there are any. --fix removes the\n"
             "irregular lines and makes each control character a space; the store as it was is "
             "kept\n"
             "as Base/Words.Dat.bak.\n"
             "A store whose RTF document does not end (a file cut short), or more than a tenth of\n"
             "whose records, and more than 8, break the grammar (no phrase store at all), is\n"
             "damaged: check says so, keeps a copy as Base/Words.Dat.damaged-YYYY-MM-DD and exits\n"
             "with 1, and no chat or command writes over it until --fix keeps what could be read,\n"
             "writes it anew and says how many records it kept. Base/W1.Dat and Base/W2.Dat are\n"
             "damaged when their RTF document does not end, and are repaired the same way.\n"
             "A journal Base/Words.Jnl written beside another store than this one (a store\n"
             "replaced since) is reported too, and --fix removes it; so are the journals\n"
             "Base/W1.Jnl and Base/W2.Jnl beside the fallback files.\n"),
         .options = kCheckOptions},
    .summary = N_("list the lines that break the store's grammar or hold control characters"),
    .run = RunCheck,
};

}  // namespace besedka
