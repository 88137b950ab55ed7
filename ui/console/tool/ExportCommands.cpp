// `besedka base export` and `import`: the store carried out as UTF-8 text and back in.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "io/WholeFile.h"
#include "phrasebase/BackedUpFile.h"
#include "phrasebase/FileBatch.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/StoreDamage.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/DamagedFiles.h"
#include "ui/console/tool/StoreTransfer.h"
#include "ui/console/tool/ToolInput.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// An empty result means the value is accepted; any other result is the message for the user.
std::string RefuseFormat(std::string_view value) {
  if (value == "text" || value == "tsv") return {};
  return Fill(Tr("unknown format '%s' (text or tsv)"), {value});
}

const Option kFormatOption{.name = "--format",
                           .value = "text|tsv",
                           .help = N_("text (the default) or tsv"),
                           .needs = N_("--format needs text or tsv"),
                           .refuse = RefuseFormat};

// Whatever is not "tsv" counts as text, which holds because RefuseFormat accepts just these two
// spellings.
ExportFormat FormatOf(std::string_view value) {
  return value == "tsv" ? ExportFormat::kTsv : ExportFormat::kText;
}

}  // namespace

int ExportStoreTo(const ToolContext& tool, ExportFormat format) {
  const BackedUpFile store = BackedUpFile::Load(tool.Resolve(files::kWords));
  std::vector<LineProblem> problems;
  // The whole export is built in memory before the first byte goes out, so a store with irregular
  // lines leaves tool.out untouched and a redirected file never ends in half an export.
  const std::string text = ExportStore(store.entries, format, problems);
  if (!problems.empty()) {
    PrintCapped(tool.err, "besedka: ", problems, [&](const LineProblem& problem) {
      tool.err << "besedka: " << LineOf(tool.Name(store.path), problem.line) << problem.reason
               << "\n";
    });
    tool.err << "besedka: "
             << Fill(Tr("%s in all; nothing was exported; export --format text, or remove these "
                        "lines with besedka base check --fix"),
                     {Counted(problems.size(), "irregular line", "irregular lines")})
             << "\n";
    return kToolFailed;
  }
  // A terminal obeys control bytes; a file or a pipe gets the export byte for byte, as import
  // takes it back.
  if (IsTerminal(tool.out)) {
    // The last argument lists the controls that stay as they are: line breaks in both formats, and
    // in tsv also the tab, without which its fields would run together on the screen.
    tool.out << EscapedControls(text, format == ExportFormat::kTsv ? "\n\t" : "\n");
  } else {
    tool.out << text;
  }
  tool.out << std::flush;
  return 0;
}

namespace {

int RunExport(const ToolContext& tool, const Parsed& parsed) {
  return ExportStoreTo(tool, FormatOf(parsed.Value("--format").value_or("text")));
}

// Writes the imported entries as the store, keeping the old one as NAME.bak when there was one;
// returns whether there was.
bool WriteStore(const ToolContext& tool, std::vector<std::string> entries) {
  // Filled by hand rather than with Load, because the old entries are not needed: only the old
  // bytes, for the backup, and the new entries.
  BackedUpFile store;
  store.path = tool.Resolve(files::kWords);
  FileBatch batch;
  std::error_code ec;
  // Decides two things at once: whether a backup is queued here and whether the caller's summary
  // mentions a .bak file.
  const bool existed = std::filesystem::exists(store.path, ec);
  if (existed) {
    // From here the object holds the old bytes beside the new entries; path, bytes and entries
    // must all be set before QueueReplacement uses them.
    store.bytes = ReadFileBytes(store.path);
    store.entries = std::move(entries);
    store.QueueReplacement(batch);
  } else {
    // With no earlier store there is nothing to back up, so the new file is queued alone.
    batch.Add(store.path, WriteStorageForm(entries));
  }
  // Queueing alone writes nothing (the dry run of `forget` relies on that too); the replacement
  // and its backup reach the disk here.
  batch.Commit();
  return existed;
}

}  // namespace

// Works in a fixed order: read and check all of the source, take the lock, judge the present
// store, write. Since the lock is asked for only after the last line is read, a slow pipe does not
// keep others out of the folder, and a bad source is refused without touching the lock or the
// store.
int ImportStoreFrom(const ToolContext& tool, const std::filesystem::path& source,
                    std::optional<ExportFormat> format, InputEncoding encoding,
                    bool chat_holds_lock) {
  LineSource input(source, encoding, kLongestImportLine);
  StoreImport import(format);
  InputLine line;
  try {
    while (input.Next(line)) {
      // A line over the limit is recorded as a problem under its own number and reading goes on,
      // so one run can name the bad lines after it as well.
      if (line.too_long) {
        import.AddTooLong(line.number, kLongestImportLine);
      } else {
        import.Add(line.number, line.utf8);
      }
    }
  } catch (const BinaryInput& binary) {
    // Next can throw this in the middle of the source; the entries gathered so far live only in
    // `import` and are dropped on return.
    tool.err << "besedka: " << Fill(Tr("%s; nothing was written."), {binary.what()}) << "\n";
    return kToolFailed;
  }
  // Finish comes before the count is read: without a given format, lines can still be waiting for
  // the first record line to settle it, and their problems are not known until they are taken.
  std::vector<std::string> entries = import.Finish();
  if (import.problem_count() > 0) {
    // The list and the total are passed separately because the list is capped. With 5000 bad lines
    // problems() holds 1000, while the summary below still says 5000.
    PrintCapped(tool.err, "besedka: ", import.problems(), import.problem_count(),
                [&](const LineProblem& problem) {
                  tool.err << "besedka: " << LineOf(source.string(), problem.line) << problem.reason
                           << "\n";
                });
    tool.err << "besedka: "
             << Fill(Tr("%s in all; nothing was written"),
                     {Counted(import.problem_count(), "bad line", "bad lines")})
             << "\n";
    return kToolFailed;
  }
  // Declared outside the if so that the lock lasts until the function returns, covering the damage
  // check, the write and the summary.
  std::optional<BaseLock> lock;
  if (!chat_holds_lock) {
    lock = tool.LockAlone();
    if (!lock) return kToolFailed;
  }
  // Judged once the lock is held, so that another command cannot change the store between the
  // verdict and the write. The fallback files are left out because an import does not replace
  // them.
  if (RefuseDamagedFiles(tool.folder, tool.err, false)) return kToolFailed;
  // Entry 0 is the header, so 5 entries make 4 records. The test for empty keeps the unsigned 0 -
  // 1 from wrapping to a huge count. This has to be worked out before the entries are moved away
  // on the next line.
  const std::string records =
      Counted(entries.empty() ? 0 : entries.size() - 1, "record", "records");
  const bool existed = WriteStore(tool, std::move(entries));
  std::string from = source.string();
  if (input.cp1251_lines() > 0) from += " (" + ReadAsCp1251Note(input.cp1251_lines()) + ")";
  const std::string name = tool.Name(tool.Resolve(files::kWords));
  if (existed) {
    tool.out << Fill(Tr("Imported %s from %s into %s; the store as it was is kept as %s.bak.\n"),
                     {records, from, name, name});
  } else {
    tool.out << Fill(Tr("Imported %s from %s into %s.\n"), {records, from, name});
  }
  return 0;
}

namespace {

int RunImport(const ToolContext& tool, const Parsed& parsed) {
  const auto format = parsed.Value("--format");
  // No --format is passed on as nullopt rather than as text, which leaves StoreImport to tell the
  // format from the content.
  return ImportStoreFrom(tool, tool.Named(parsed.words[0]),
                         format ? std::optional(FormatOf(*format)) : std::nullopt,
                         EncodingOf(parsed));
}

const Option kExportOptions[] = {kFormatOption, kHelpOption};
// Shares the check and the complaint of kFormatOption but has a help text of its own, since
// leaving the option out means text for an export and detection for an import.
const Option kImportOptions[] = {
    {.name = "--format",
     .value = "text|tsv",
     .help = N_("which export FILE is, instead of telling it by its content"),
     .needs = kFormatOption.needs,
     .refuse = RefuseFormat},
    kEncodingOption,
    kHelpOption,
};

}  // namespace

const BaseCommand kExportCommand{
    .name = "export",
    .table =
        {.prefix = "besedka base export",
         .usage = N_("Usage: besedka base export [--format text|tsv]\n"),
         .about =
             N_("Writes the phrase store to standard output in UTF-8, one line per record, the "
                "header\n"
                "line first. text (the default) gives the record lines exactly; tsv gives each "
                "record as\n"
                "its depth, its key and then its answers, separated by tabs, a tab, a line break "
                "and a\n"
                "backslash inside a field written as \\t, \\n, \\r and \\\\. tsv cannot hold an "
                "irregular\n"
                "line: such a store is not exported as tsv (see besedka base check). On a "
                "terminal a\n"
                "control character is shown as \\xNN; to a file or a pipe the export is exact.\n"),
         .options = kExportOptions},
    .summary = N_("the store as UTF-8 text on standard output"),
    .run = RunExport,
};

// RunImport takes words[0] as FILE, so the table has to go on asking for one word.
const BaseCommand kImportCommand{
    .name = "import",
    .table =
        {.prefix = "besedka base import",
         .usage =
             N_("Usage: besedka base import [--format text|tsv] [--encoding utf-8|cp1251] FILE\n"),
         .about = N_(
             "Replaces the phrase store by the export in FILE and writes it in the store's own "
             "form;\n"
             "an import of an export gives back the same store. Which export FILE is, text or tsv, "
             "is\n"
             "told by its content (a tsv line begins with the depth and a tab); --format says it\n"
             "instead. FILE may be a pipe. Each line is read as UTF-8, or as code page 1251 when "
             "it\n"
             "is not valid UTF-8 (the summary counts those lines; --encoding says which instead); "
             "a\n"
             "NUL byte is refused. A line that would break the store's grammar (a reserved "
             "character\n"
             "\"^\", \"_\" or \";\" inside a key or an answer, an empty answer, a control "
             "character,\n"
             "a character outside code page 1251, more than 65536 bytes) is named with its line\n"
             "number, and then nothing is written. The store as it was is kept as\n"
             "Base/Words.Dat.bak.\n"),
         .options = kImportOptions,
         .words = 1},
    .summary = N_("replace the store by an export"),
    .run = RunImport,
};

}  // namespace besedka
