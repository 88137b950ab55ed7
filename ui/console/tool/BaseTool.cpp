#include "ui/console/tool/BaseTool.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include "io/FileError.h"
#include "io/WholeFile.h"
#include "phrasebase/BackedUpFile.h"
#include "phrasebase/Forgetting.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/StorageForm.h"
#include "session/BaseLock.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/BaseArchive.h"
#include "ui/console/tool/LogText.h"
#include "ui/console/tool/StoreGrammar.h"
#include "ui/console/tool/StoreTool.h"
#include "ui/console/tool/ToolInput.h"
#include "ui/console/tool/ToolText.h"
#include "session/UnfinishedWrites.h"

namespace besedka {
namespace {

constexpr int kFailed = 1;
// How many bad lines a command names before it only counts the rest.
constexpr std::size_t kShownProblems = 20;
constexpr int kUsageError = 2;

constexpr const char* kBaseUsage =
    N_("Usage: besedka base stats|export|import|forget|check|log|backup|restore ...\n");

constexpr const char* kBaseHelp =
    N_("Usage: besedka base COMMAND [OPTIONS]\n"
       "Looks into and edits the phrase store Base/Words.Dat of the working folder (the one\n"
       "`besedka --help` describes).\n"
       "\n"
       "  stats [--json]                        what the store holds; the Base files' sizes\n"
       "  export [--format text|tsv]            the store as UTF-8 text on standard output\n"
       "  import [--format text|tsv] [--encoding utf-8|cp1251] FILE\n"
       "                                        replace the store by an export\n"
       "  forget [--dry-run] [--fallback] TEXT  remove an answer and a key that were learned\n"
       "  check [--fix]                         list the lines that break the store's grammar\n"
       "                                        or hold control characters\n"
       "  log [--last N]                        the dialogue log Base/Log.Lorvan as text\n"
       "  backup FILE                           every file of Base in one .tar.gz archive\n"
       "  restore FILE                          the files of such an archive back into Base\n"
       "\n"
       "Each command takes --help. Line numbers count the store's header as line 1, as the\n"
       "text export shows it. A command that writes keeps the file it replaces as NAME.bak\n"
       "beside it, writes all of its files or none (a run killed in the middle of it is finished\n"
       "by the next start of the program), and takes the lock Base/.besedka.lock, as\n"
       "`besedka train` does: while another run holds it, or a chat (the windows or the\n"
       "terminal chat) is open on the folder, the command stops and writes nothing. A command\n"
       "that finds bad lines names the first 20 and counts the rest.\n");

constexpr const char* kStatsHelp =
    N_("Usage: besedka base stats [--json]\n"
       "Counts what the phrase store holds: records (regular and irregular lines), records with\n"
       "and without answers, answers in all, the deepest chain, the distinct top-level keys; and\n"
       "the entries and size of every other Base file. --json prints the same for scripts.\n");

constexpr const char* kExportHelp =
    N_("Usage: besedka base export [--format text|tsv]\n"
       "Writes the phrase store to standard output in UTF-8, one line per record, the header\n"
       "line first. text (the default) gives the record lines exactly; tsv gives each record as\n"
       "its depth, its key and then its answers, separated by tabs, a tab, a line break and a\n"
       "backslash inside a field written as \\t, \\n, \\r and \\\\. tsv cannot hold an irregular\n"
       "line: such a store is not exported as tsv (see besedka base check). On a terminal a\n"
       "control character is shown as \\xNN; to a file or a pipe the export is exact.\n");

constexpr const char* kImportHelp =
    N_("Usage: besedka base import [--format text|tsv] [--encoding utf-8|cp1251] FILE\n"
       "Replaces the phrase store by the export in FILE and writes it in the store's own form;\n"
       "an import of an export gives back the same store. Which export FILE is, text or tsv, is\n"
       "told by its content (a tsv line begins with the depth and a tab); --format says it\n"
       "instead. FILE may be a pipe. Each line is read as UTF-8, or as code page 1251 when it\n"
       "is not valid UTF-8 (the summary counts those lines; --encoding says which instead); a\n"
       "NUL byte is refused. A line that would break the store's grammar (a reserved character\n"
       "\"^\", \"_\" or \";\" inside a key or an answer, an empty answer, a control character,\n"
       "a character outside code page 1251, more than 65536 bytes) is named with its line\n"
       "number, and then nothing is written. The store as it was is kept as\n"
       "Base/Words.Dat.bak.\n");

constexpr const char* kForgetHelp =
    N_("Usage: besedka base forget [--dry-run] [--fallback] TEXT\n"
       "Removes from the phrase store every answer equal to TEXT (exactly as it is shown, letter\n"
       "case included) and every record whose key is TEXT in capitals, and prints what it\n"
       "removed. --fallback also removes the entries equal to TEXT from Base/W1.Dat and\n"
       "Base/W2.Dat. --dry-run only prints. Each file as it was is kept as NAME.bak (the store's\n"
       "as Base/Words.Dat.bak), replaced by the next forget.\n");

constexpr const char* kCheckHelp =
    N_("Usage: besedka base check [--fix]\n"
       "Lists the lines of the phrase store that break its grammar, and the lines that hold\n"
       "control characters (a tab, say, from a file trained before they were taken out), with\n"
       "their line numbers and why (a control character shown as \\xNN, as forget shows it);\n"
       "the exit status is 1 when there are any. --fix removes the\n"
       "irregular lines and makes each control character a space; the store as it was is kept\n"
       "as Base/Words.Dat.bak.\n");

constexpr const char* kBackupHelp =
    N_("Usage: besedka base backup FILE\n"
       "Writes every file of the Base folder into FILE, a .tar.gz archive: the phrase store, the\n"
       "reply lists, the dialogue log and whatever else lies directly in Base, but the lock file,\n"
       "hidden files (the temporary files of saves) and the NAME.bak files. FILE is written\n"
       "whole or not at all (a temporary file beside it, then renamed). It may be made while a\n"
       "chat is open; it waits for no one, but a run of the tool that writes stops it. A file\n"
       "over 512 MB, or more than 1 GB or 1000 files in all, is more than a backup holds.\n");

constexpr const char* kRestoreHelp =
    N_("Usage: besedka base restore FILE\n"
       "Puts the files of FILE, an archive written by besedka base backup, back into the Base\n"
       "folder. The archive is checked whole first: it must be a .tar.gz of regular files with\n"
       "plain names (no folders, no links, no \"..\"), within the sizes a backup holds, with the\n"
       "phrase store Words.Dat among them, and every phrase file, reply list and the log must\n"
       "read whole; else it is refused and nothing is written. Each file it replaces is kept as\n"
       "NAME.bak, all of them are written or none, and a file of Base the archive does not\n"
       "hold stays as it is. Like the other writing commands it stops while a chat is open.\n");

// The arguments of one command: its flags and at most one value each, and its words.
struct Arguments {
  bool help = false;
  std::vector<std::string_view> flags;
  std::optional<std::string_view> format;
  InputEncoding encoding = InputEncoding::kDetect;
  std::vector<std::string_view> words;

  bool Has(std::string_view flag) const {
    for (const auto f : flags) {
      if (f == flag) return true;
    }
    return false;
  }
};

class Tool {
 public:
  Tool(const WorkFolder& folder, std::ostream& out, std::ostream& err,
       const std::filesystem::path& caller)
      : folder_(folder), out_(out), err_(err), caller_(caller) {}

  int Run(const std::vector<std::string_view>& args) {
    if (args.empty()) {
      err_ << "besedka base: " << Tr("a command is missing") << "\n" << Tr(kBaseUsage);
      return kUsageError;
    }
    const std::string_view command = args[0];
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h" || command == "help") {
      out_ << Tr(kBaseHelp);
      return 0;
    }
    try {
      // Before any command reads the store: a write that a killed run left half done.
      FinishUnfinishedWrites(folder_);
      if (command == "stats") return Stats(rest);
      if (command == "export") return Export(rest);
      if (command == "import") return Import(rest);
      if (command == "forget") return Forget(rest);
      if (command == "check") return Check(rest);
      if (command == "log") return PrintLog(folder_, rest, out_, err_);
      if (command == "backup") return Backup(rest);
      if (command == "restore") return Restore(rest);
    } catch (const std::exception& error) {
      err_ << "besedka: " << error.what() << "\n";
      return kFailed;
    }
    err_ << "besedka base: " << Fill(Tr("unknown command '%s'"), {command}) << "\n"
         << Tr(kBaseUsage);
    return kUsageError;
  }

 private:
  // Parses `args` for a command that knows `flags` (and --format when `takes_format`) and
  // `words` words. Prints the error and returns empty on a usage error.
  std::optional<Arguments> Parse(std::string_view command,
                                 const std::vector<std::string_view>& args,
                                 std::initializer_list<std::string_view> flags, bool takes_format,
                                 std::size_t words, const char* help) {
    Arguments parsed;
    const std::string translated = Tr(help);
    const std::string usage = translated.substr(0, translated.find('\n') + 1);
    auto fail = [&](const std::string& message) -> std::optional<Arguments> {
      err_ << "besedka base " << command << ": " << message << "\n" << usage;
      return std::nullopt;
    };
    bool only_words = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string_view arg = args[i];
      if (!only_words && arg == "--") {
        only_words = true;
        continue;
      }
      if (only_words || !arg.starts_with("-") || arg == "-") {
        parsed.words.push_back(arg);
        continue;
      }
      if (arg == "--help" || arg == "-h") {
        out_ << translated;
        parsed.help = true;
        return parsed;
      }
      if (takes_format && arg == "--format") {
        if (i + 1 == args.size()) return fail(Tr("--format needs text or tsv"));
        parsed.format = args[++i];
        if (*parsed.format != "text" && *parsed.format != "tsv") {
          return fail(Fill(Tr("unknown format '%s' (text or tsv)"), {*parsed.format}));
        }
        continue;
      }
      if (command == "import" && arg == "--encoding") {
        const std::string_view value = i + 1 < args.size() ? args[++i] : std::string_view();
        const std::optional<InputEncoding> encoding = ParseEncoding(value);
        if (!encoding) return fail(Tr("--encoding needs utf-8 or cp1251"));
        parsed.encoding = *encoding;
        continue;
      }
      bool known = false;
      for (const auto flag : flags) known = known || flag == arg;
      if (!known) return fail(Fill(Tr("unknown option '%s'"), {arg}));
      parsed.flags.push_back(arg);
    }
    if (parsed.words.size() < words) {
      const char* missing =
          words == 1 && command == "forget" ? N_("TEXT is missing") : N_("FILE is missing");
      return fail(Tr(missing));
    }
    if (parsed.words.size() > words) {
      return fail(Fill(Tr("unexpected argument '%s'"), {parsed.words[words]}));
    }
    return parsed;
  }

  std::filesystem::path Resolve(std::string_view name) const { return folder_.Resolve(name); }
  // "NAME line N: ", the start of a message about one line of a file.
  static std::string LineOf(const std::string& name, std::size_t line) {
    return Fill(Tr("%s line %s: "), {name, std::to_string(line)});
  }
  std::string Name(const std::filesystem::path& path) const { return DisplayName(folder_, path); }

  static ExportFormat FormatOf(const Arguments& arguments) {
    return arguments.format == "tsv" ? ExportFormat::kTsv : ExportFormat::kText;
  }

  // Prints the first kShownProblems of `problems` with `print`, then how many more there are:
  // a store of thousands of bad lines must not bury the one line that says what to do.
  // `total` counts the problems that were not kept as well.
  template <typename Print>
  static void PrintCapped(std::ostream& stream, std::string_view prefix,
                          const std::vector<LineProblem>& problems, std::size_t total,
                          Print print) {
    const std::size_t shown = std::min(problems.size(), kShownProblems);
    for (std::size_t i = 0; i < shown; ++i) print(problems[i]);
    if (total > shown) {
      stream << prefix << Fill(Tr("… and %s more\n"), {std::to_string(total - shown)});
    }
  }
  template <typename Print>
  static void PrintCapped(std::ostream& stream, std::string_view prefix,
                          const std::vector<LineProblem>& problems, Print print) {
    PrintCapped(stream, prefix, problems, problems.size(), print);
  }

  // A file as read and, for a backup, as it was on disk.
  using Loaded = BackedUpFile;
  Loaded Load(std::string_view name) const { return BackedUpFile::Load(Resolve(name)); }

  // The new content of a file, and its old content kept as NAME.bak beside it.
  static void Replace(FileBatch& batch, const Loaded& file) { file.QueueReplacement(batch); }

  // Takes the lock for a command that writes; prints why not and returns empty when another
  // run holds it.
  std::optional<BaseLock> Lock() {
    BaseLock::Holder holder = BaseLock::Holder::kTool;
    pid_t pid = 0;
    std::optional<BaseLock> lock = BaseLock::TryTakeExclusive(folder_, &holder, &pid);
    if (!lock) err_ << "besedka: " << LockHeldMessage(folder_, holder, pid) << "\n";
    return lock;
  }

  // ---- stats ----------------------------------------------------------------------------------

  int Stats(const std::vector<std::string_view>& args) {
    const auto arguments = Parse("stats", args, {"--json"}, false, 0, kStatsHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const Loaded store = Load(files::kWords);
    const StoreStats stats = CountStore(store.entries);

    struct Other {
      std::string name;
      bool present;
      std::size_t entries;
      std::uintmax_t bytes;
      bool counted;
    };
    std::vector<Other> others;
    for (const std::string_view name :
         {files::kQuestionReplies, files::kStatementReplies, files::kRepeatReplies,
          files::kRudeReplies, files::kLongReplies, files::kPauseRemarks, files::kLog}) {
      const std::filesystem::path path = Resolve(name);
      Other other{Name(path), false, 0, 0, name != files::kLog};
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) {
        other.present = true;
        other.bytes = std::filesystem::file_size(path, ec);
        if (other.counted) other.entries = Load(name).entries.size();
      }
      others.push_back(std::move(other));
    }

    const std::string store_name = Name(store.path);
    if (arguments->Has("--json")) {
      out_ << "{\"store\": {\"file\": " << Json(store_name) << ", \"bytes\": " << store.bytes.size()
           << ", \"records\": " << stats.records << ", \"regular\": " << stats.regular
           << ", \"irregular\": " << stats.irregular << ", \"with_answers\": " << stats.with_answers
           << ", \"without_answers\": " << stats.without_answers
           << ", \"answers\": " << stats.answers << ", \"deepest_chain\": " << stats.deepest
           << ", \"top_level_keys\": " << stats.top_level_keys << "},\n \"files\": [";
      for (std::size_t i = 0; i < others.size(); ++i) {
        const Other& other = others[i];
        out_ << (i == 0 ? "" : ",\n           ") << "{\"file\": " << Json(other.name);
        if (!other.present) {
          out_ << ", \"missing\": true}";
          continue;
        }
        if (other.counted) out_ << ", \"entries\": " << other.entries;
        out_ << ", \"bytes\": " << other.bytes << "}";
      }
      out_ << "]}\n";
      return 0;
    }
    const auto number = [](auto n) { return std::to_string(n); };
    out_ << store_name << ": " << Counted(store.bytes.size(), "byte", "bytes") << "\n"
         << Fill(Tr("  records:          %s (%s regular, %s irregular)\n"),
                 {number(stats.records), number(stats.regular), number(stats.irregular)})
         << Fill(Tr("  with answers:     %s\n"), {number(stats.with_answers)})
         << Fill(Tr("  without answers:  %s\n"), {number(stats.without_answers)})
         << Fill(Tr("  answers in all:   %s\n"), {number(stats.answers)})
         << Fill(Tr("  deepest chain:    %s\n"), {number(stats.deepest)})
         << Fill(Tr("  top-level keys:   %s\n"), {number(stats.top_level_keys)});
    for (const Other& other : others) {
      out_ << other.name << ": ";
      if (!other.present) {
        out_ << Tr("missing") << "\n";
        continue;
      }
      if (other.counted) out_ << Counted(other.entries, "entry", "entries") << ", ";
      out_ << Counted(other.bytes, "byte", "bytes") << "\n";
    }
    return 0;
  }

  static std::string Json(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') {
        quoted += '\\';
        quoted += c;
      } else if (static_cast<unsigned char>(c) < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        quoted += escape;
      } else {
        quoted += c;
      }
    }
    return quoted + "\"";
  }

  // ---- export and import ----------------------------------------------------------------------

  int Export(const std::vector<std::string_view>& args) {
    const auto arguments = Parse("export", args, {}, true, 0, kExportHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const Loaded store = Load(files::kWords);
    std::vector<LineProblem> problems;
    const std::string text = ExportStore(store.entries, FormatOf(*arguments), problems);
    if (!problems.empty()) {
      PrintCapped(err_, "besedka: ", problems, [&](const LineProblem& problem) {
        err_ << "besedka: " << LineOf(Name(store.path), problem.line) << problem.reason << "\n";
      });
      err_ << "besedka: "
           << Fill(Tr("%s in all; nothing was exported; export --format text, or remove these "
                      "lines with besedka base check --fix"),
                   {Counted(problems.size(), "irregular line", "irregular lines")})
           << "\n";
      return kFailed;
    }
    // A terminal obeys control bytes; a file or a pipe gets the export byte for byte, as import
    // takes it back.
    if (IsTerminal(out_)) {
      out_ << EscapedControls(text, FormatOf(*arguments) == ExportFormat::kTsv ? "\n\t" : "\n");
    } else {
      out_ << text;
    }
    out_ << std::flush;
    return 0;
  }

  int Import(const std::vector<std::string_view>& args) {
    const auto arguments = Parse("import", args, {}, true, 1, kImportHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const std::filesystem::path source = FromCaller(caller_, arguments->words[0]);
    LineSource input(source, arguments->encoding, kLongestImportLine);
    StoreImport import(arguments->format ? std::optional(FormatOf(*arguments)) : std::nullopt);
    InputLine line;
    try {
      while (input.Next(line)) {
        if (line.too_long) {
          import.AddTooLong(line.number, kLongestImportLine);
        } else {
          import.Add(line.number, line.utf8);
        }
      }
    } catch (const BinaryInput& binary) {
      err_ << "besedka: " << Fill(Tr("%s; nothing was written."), {binary.what()}) << "\n";
      return kFailed;
    }
    std::vector<std::string> entries = import.Finish();
    if (import.problem_count() > 0) {
      PrintCapped(err_, "besedka: ", import.problems(), import.problem_count(),
                  [&](const LineProblem& problem) {
                    err_ << "besedka: " << LineOf(source.string(), problem.line) << problem.reason
                         << "\n";
                  });
      err_ << "besedka: "
           << Fill(Tr("%s in all; nothing was written"),
                   {Counted(import.problem_count(), "bad line", "bad lines")})
           << "\n";
      return kFailed;
    }
    const auto lock = Lock();
    if (!lock) return kFailed;
    Loaded store;
    store.path = Resolve(files::kWords);
    FileBatch batch;
    std::error_code ec;
    const bool existed = std::filesystem::exists(store.path, ec);
    if (existed) {
      store.bytes = ReadFileBytes(store.path);
      store.entries = std::move(entries);
      Replace(batch, store);
    } else {
      batch.Add(store.path, WriteStorageForm(entries));
      store.entries = std::move(entries);
    }
    batch.Commit();
    const std::string records =
        Counted(store.entries.empty() ? 0 : store.entries.size() - 1, "record", "records");
    std::string from = source.string();
    if (input.cp1251_lines() > 0) from += " (" + ReadAsCp1251Note(input.cp1251_lines()) + ")";
    if (existed) {
      out_ << Fill(Tr("Imported %s from %s into %s; the store as it was is kept as %s.bak.\n"),
                   {records, from, Name(store.path), Name(store.path)});
    } else {
      out_ << Fill(Tr("Imported %s from %s into %s.\n"), {records, from, Name(store.path)});
    }
    return 0;
  }

  // ---- backup and restore ---------------------------------------------------------------------

  int Backup(const std::vector<std::string_view>& args) {
    const auto arguments = Parse("backup", args, {}, false, 1, kBackupHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const std::filesystem::path archive = FromCaller(caller_, arguments->words[0]);
    // Shared, as a chat holds it: the files are only read, but not while the tool rewrites them.
    BaseLock lock;
    pid_t pid = 0;
    if (!lock.TryTakeShared(folder_, &pid)) {
      err_ << "besedka: " << LockHeldMessage(folder_, BaseLock::Holder::kTool, pid) << "\n";
      return kFailed;
    }
    std::size_t files = 0;
    try {
      files = WriteBaseBackup(folder_, archive);
    } catch (const ArchiveRefusal& refusal) {
      err_ << "besedka: " << Fill(Tr("%s; no backup was written"), {refusal.what()}) << "\n";
      return kFailed;
    }
    out_ << Fill(Tr("Backed up %s of %s into %s.\n"),
                 {Counted(files, "file", "files"), Name(Resolve("Base")), archive.string()});
    return 0;
  }

  int Restore(const std::vector<std::string_view>& args) {
    const auto arguments = Parse("restore", args, {}, false, 1, kRestoreHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const std::filesystem::path archive = FromCaller(caller_, arguments->words[0]);
    std::vector<ArchivedFile> files;
    try {
      files = ReadBaseBackup(archive);
    } catch (const ArchiveRefusal& refusal) {
      err_ << "besedka: " << Fill(Tr("%s; nothing was restored"), {refusal.what()}) << "\n";
      return kFailed;
    }
    const auto lock = Lock();
    if (!lock) return kFailed;
    const RestoreSummary summary = RestoreBaseBackup(folder_, std::move(files));
    const std::string restored = Counted(summary.files, "file", "files");
    const std::string base = Name(Resolve("Base"));
    if (summary.kept == 0) {
      out_ << Fill(Tr("Restored %s from %s into %s.\n"), {restored, archive.string(), base});
    } else {
      out_ << Fill(Tr("Restored %s from %s into %s; the files as they were are kept as NAME.bak "
                      "(%s).\n"),
                   {restored, archive.string(), base, Counted(summary.kept, "file", "files")});
    }
    return 0;
  }

  // ---- forget ---------------------------------------------------------------------------------

  int Forget(const std::vector<std::string_view>& args) {
    const auto arguments =
        Parse("forget", args, {"--dry-run", "--fallback"}, false, 1, kForgetHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const std::string_view typed = arguments->words[0];
    const std::string problem = typed.empty() ? Tr("TEXT is empty") : Cp1251Problem(typed);
    if (!problem.empty()) {
      err_ << "besedka base forget: "
           << (typed.empty() ? problem : Fill(Tr("TEXT holds %s"), {problem})) << "\n";
      return kUsageError;
    }
    const bool dry_run = arguments->Has("--dry-run");
    const bool fallback = arguments->Has("--fallback");
    const std::string text = Utf8ToCp1251(typed);
    const std::string key = UpperCyrillic(text);

    std::optional<BaseLock> lock;
    if (!dry_run && !(lock = Lock())) return kFailed;

    std::vector<Loaded> files;
    files.push_back(Load(files::kWords));
    if (fallback) {
      files.push_back(Load(files::kQuestionReplies));
      files.push_back(Load(files::kStatementReplies));
    }
    std::size_t answers = 0;
    std::size_t records = 0;
    std::size_t entries = 0;
    FileBatch batch;
    std::vector<std::string> backups;
    for (std::size_t i = 0; i < files.size(); ++i) {
      Loaded& file = files[i];
      const std::vector<Removal> removals =
          i == 0 ? ForgetInStore(file.entries, text, key) : ForgetInFlatFile(file.entries, text);
      for (const Removal& removal : removals) {
        out_ << LineOf(Name(file.path), removal.line);
        switch (removal.kind) {
          case Removal::Kind::kAnswer:
            ++answers;
            out_ << Fill(Tr("the answer %s of the key %s"),
                         {Quoted(removal.text), Quoted(removal.key)})
                 << "\n";
            break;
          case Removal::Kind::kRecord:
            ++records;
            out_ << Fill(Tr("the record %s"), {Quoted(removal.text)}) << "\n";
            break;
          case Removal::Kind::kEntry:
            ++entries;
            out_ << Quoted(removal.text) << "\n";
            break;
        }
      }
      if (!removals.empty()) {
        Replace(batch, file);
        backups.push_back(Name(file.path) + ".bak");
      }
    }
    if (batch.empty()) {
      if (fallback) {
        out_ << Fill(Tr("Nothing to forget: no answer %s and no key %s in %s, and no entry %s in "
                        "the fallback files.\n"),
                     {Quoted(text), Quoted(key), Name(files[0].path), Quoted(text)});
      } else {
        out_ << Fill(Tr("Nothing to forget: no answer %s and no key %s in %s.\n"),
                     {Quoted(text), Quoted(key), Name(files[0].path)});
      }
      return 0;
    }
    std::vector<std::string> parts;
    if (answers > 0) parts.push_back(Counted(answers, "answer", "answers"));
    if (records > 0) parts.push_back(Counted(records, "record", "records"));
    if (entries > 0) parts.push_back(Counted(entries, "fallback entry", "fallback entries"));
    if (dry_run) {
      out_ << Fill(Tr("Dry run: %s would be removed; nothing was written.\n"), {Listed(parts)});
      return 0;
    }
    batch.Commit();
    out_ << Fill(Tr("Removed %s; kept as they were: %s.\n"), {Listed(parts), Listed(backups)});
    return 0;
  }

  // "a", "a and b", "a, b and c".
  static std::string Listed(const std::vector<std::string>& parts) {
    std::string listed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) listed += i + 1 == parts.size() ? Tr(" and ") : ", ";
      listed += parts[i];
    }
    return listed;
  }

  // ---- check ----------------------------------------------------------------------------------

  int Check(const std::vector<std::string_view>& args) {
    const auto arguments = Parse("check", args, {"--fix"}, false, 0, kCheckHelp);
    if (!arguments) return kUsageError;
    if (arguments->help) return 0;
    const bool fix = arguments->Has("--fix");
    std::optional<BaseLock> lock;
    if (fix && !(lock = Lock())) return kFailed;

    Loaded store = Load(files::kWords);
    const std::string name = Name(store.path);
    const std::vector<LineProblem> problems = IrregularLines(store.entries);
    // A regular line may still hold control characters; an irregular one goes whole anyway.
    std::vector<LineProblem> controls;
    for (LineProblem& problem : ControlCharacterLines(store.entries)) {
      if (IrregularReason(store.entries[problem.line - 1]).empty()) {
        controls.push_back(std::move(problem));
      }
    }
    auto print = [&](const LineProblem& problem) {
      out_ << LineOf(name, problem.line) << problem.reason << ": "
           << Quoted(store.entries[problem.line - 1]) << "\n";
    };
    PrintCapped(out_, "", problems, print);
    PrintCapped(out_, "", controls, print);
    if (problems.empty() && controls.empty()) {
      out_ << Fill(Tr("%s: no irregular lines among %s.\n"),
                   {name, Counted(store.entries.empty() ? 0 : store.entries.size() - 1, "record",
                                  "records")});
      return 0;
    }
    const std::string irregular = Counted(problems.size(), "irregular line", "irregular lines");
    const std::string controlled = Counted(controls.size(), "line", "lines");
    if (!fix) {
      if (controls.empty()) {
        out_ << Fill(Tr("%s in %s; besedka base check --fix removes them.\n"), {irregular, name});
      } else if (problems.empty()) {
        out_ << Fill(Tr("%s with control characters in %s; besedka base check --fix makes the "
                        "control characters spaces.\n"),
                     {controlled, name});
      } else {
        out_ << Fill(Tr("%s and %s with control characters in %s; besedka base check --fix "
                        "removes the irregular lines and makes the control characters spaces.\n"),
                     {irregular, controlled, name});
      }
      return kFailed;
    }
    for (const LineProblem& problem : controls) {
      std::string& line = store.entries[problem.line - 1];
      line = SpacedControlCharacters(std::move(line));
    }
    std::vector<std::string> kept;
    std::size_t next = 0;
    for (std::size_t i = 0; i < store.entries.size(); ++i) {
      if (next < problems.size() && problems[next].line == i + 1) {
        ++next;
        continue;
      }
      kept.push_back(std::move(store.entries[i]));
    }
    store.entries = std::move(kept);
    FileBatch batch;
    Replace(batch, store);
    batch.Commit();
    if (controls.empty()) {
      out_ << Fill(Tr("Removed %s from %s; the store as it was is kept as %s.bak.\n"),
                   {irregular, name, name});
    } else if (problems.empty()) {
      out_ << Fill(Tr("Made the control characters of %s spaces in %s; the store as it was is "
                      "kept as %s.bak.\n"),
                   {controlled, name, name});
    } else {
      out_ << Fill(Tr("Removed %s and made the control characters of %s spaces in %s; the store "
                      "as it was is kept as %s.bak.\n"),
                   {irregular, controlled, name, name});
    }
    return 0;
  }

  const WorkFolder& folder_;
  std::ostream& out_;
  std::ostream& err_;
  const std::filesystem::path& caller_;
};

}  // namespace

int RunBase(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
            std::ostream& err, const std::filesystem::path& caller) {
  return Tool(folder, out, err, caller).Run(args);
}

int RunBaseCommand(const std::vector<std::string_view>& args, const std::filesystem::path& caller) {
  return RunBase(WorkFolder(std::filesystem::current_path()), args, std::cout, std::cerr, caller);
}

}  // namespace besedka
