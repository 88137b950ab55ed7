// `besedka base backup` and `restore`: the whole Base folder as one .tar.gz archive and back.
#include <sys/types.h>

#include <filesystem>
#include <vector>

#include "ui/console/tool/BaseArchive.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// The lock is a local, so it is held from before the first file is read until the function
// returns, the report included. Only an ArchiveRefusal is turned into a message here; any other
// exception passes on to the caller.
int RunBackup(const ToolContext& tool, const Parsed& parsed) {
  const std::filesystem::path archive = tool.Named(parsed.words[0]);
  // Shared, as a chat holds it: the files are only read, but not while the tool rewrites them.
  BaseLock lock;
  pid_t pid = 0;
  // A chat's shared lock does not stand in the way of this one, so a refusal means a run of the
  // tool that writes, hence Holder::kTool in the message. The pid starts at 0 and is handed over
  // for the lock to name the holder.
  if (!lock.TryTakeShared(tool.folder, &pid)) {
    tool.err << "besedka: " << LockHeldMessage(tool.folder, BaseLock::Holder::kTool, pid) << "\n";
    return kToolFailed;
  }
  std::size_t files = 0;
  try {
    files = WriteBaseBackup(tool.folder, archive);
  } catch (const ArchiveRefusal& refusal) {
    tool.err << "besedka: " << Fill(Tr("%s; no backup was written"), {refusal.what()}) << "\n";
    return kToolFailed;
  }
  tool.out << Fill(
      Tr("Backed up %s of %s into %s.\n"),
      {Counted(files, "file", "files"), tool.Name(tool.Resolve("Base")), archive.string()});
  return 0;
}

// Works in two stages: the archive is read whole into memory, then the lock is taken and the files
// are written. A refused archive thus returns before the lock is asked for, with Base untouched.
int RunRestore(const ToolContext& tool, const Parsed& parsed) {
  const std::filesystem::path archive = tool.Named(parsed.words[0]);
  std::vector<ArchivedFile> files;
  try {
    files = ReadBaseBackup(archive);
  } catch (const ArchiveRefusal& refusal) {
    tool.err << "besedka: " << Fill(Tr("%s; nothing was restored"), {refusal.what()}) << "\n";
    return kToolFailed;
  }
  // Exclusive, unlike the backup's lock, because files are replaced. It must stay a named local:
  // its life has to span RestoreBaseBackup.
  const auto lock = tool.LockAlone();
  if (!lock) return kToolFailed;
  // The files are moved in, so `files` must not be read afterwards; the counts reported below come
  // from the summary.
  const RestoreSummary summary = RestoreBaseBackup(tool.folder, std::move(files));
  const std::string restored = Counted(summary.files, "file", "files");
  const std::string base = tool.Name(tool.Resolve("Base"));
  // `kept` counts the replaced files that live on as NAME.bak. With 5 files restored and 3 kept,
  // the longer message gives both numbers; with none kept, the short one leaves NAME.bak out.
  if (summary.kept == 0) {
    tool.out << Fill(Tr("Restored %s from %s into %s.\n"), {restored, archive.string(), base});
  } else {
    tool.out << Fill(Tr("Restored %s from %s into %s; the files as they were are kept as "
                        "NAME.bak (%s).\n"),
                     {restored, archive.string(), base, Counted(summary.kept, "file", "files")});
  }
  return 0;
}

const Option kArchiveOptions[] = {kHelpOption};

}  // namespace

// The texts are only marked with N_, not translated, since this object is set up before main can
// choose the language; a Tr here would fix them too early.
const BaseCommand kBackupCommand{
    .name = "backup",
    .table =
        {.prefix = "besedka base backup",
         .usage = N_("Usage: besedka base backup FILE\n"),
         .about = N_(
             "Writes every file of the Base folder into FILE, a .tar.gz archive: the phrase store, "
             "the\n"
             "reply lists, the dialogue log and whatever else lies directly in Base, but the lock "
             "file,\n"
             "hidden files (the temporary files of saves) and the NAME.bak files. FILE is written\n"
             "whole or not at all (a temporary file beside it, then renamed). It may be made while "
             "a\n"
             "chat is open; it waits for no one, but a run of the tool that writes stops it. A "
             "file\n"
             "over 512 MB, or more than 1 GB or 1000 files in all, is more than a backup holds.\n"),
         .options = kArchiveOptions,
         .words = 1},
    .summary = N_("every file of Base in one .tar.gz archive"),
    .run = RunBackup,
};

// The help promises that a refused archive writes nothing, which rests on RunRestore reading
// before it locks and writes; keep the two in step.
const BaseCommand kRestoreCommand{
    .name = "restore",
    .table =
        {.prefix = "besedka base restore",
         .usage = N_("Usage: besedka base restore FILE\n"),
         .about = N_(
             "Puts the files of FILE, an archive written by besedka base backup, back into the "
             "Base\n"
             "folder. The archive is checked whole first: it must be a .tar.gz of regular files "
             "with\n"
             "plain names (no folders, no links, no \"..\"), within the sizes a backup holds, with "
             "the\n"
             "phrase store Words.Dat among them, and every phrase file, reply list and the log "
             "must\n"
             "read whole; else it is refused and nothing is written. Each file it replaces is kept "
             "as\n"
             "NAME.bak, all of them are written or none, and a file of Base the archive does not\n"
             "hold stays as it is. Like the other writing commands it stops while a chat is "
             "open.\n"),
         .options = kArchiveOptions,
         .words = 1},
    .summary = N_("the files of such an archive back into Base"),
    .run = RunRestore,
};

}  // namespace besedka
