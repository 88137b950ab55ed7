/*
 * Turns the words after `base` into one command run and an exit status. RunBase looks the first
 * word up in kCommands, gives the remaining words to that command's option table and calls its run
 * function with the folder, the streams and the caller's folder. Usage errors and help return
 * before any unfinished write is completed, so they leave the working folder as it is. From there
 * on, an exception becomes one line on `err` and the status kToolFailed.
 */
#include "ui/console/tool/BaseTool.h"

#include <exception>
#include <iostream>
#include <string>

#include "session/UnfinishedWrites.h"
#include "ui/console/OptionTable.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/BaseCommand.h"

namespace besedka {
namespace {

constexpr int kUsageError = 2;

constexpr const char* kBaseUsage =
    N_("Usage: besedka base stats|export|import|forget|check|compact|log|backup|restore ...\n");

// Find and BaseHelp both walk this array: a command absent from it can be neither run nor listed,
// and its order is the order of the help.
const BaseCommand* const kCommands[] = {
    &kStatsCommand,   &kExportCommand, &kImportCommand, &kForgetCommand,  &kCheckCommand,
    &kCompactCommand, &kLogCommand,    &kBackupCommand, &kRestoreCommand,
};

const Command kBaseTable{
    .prefix = "besedka base",
    .usage = N_("Usage: besedka base COMMAND [OPTIONS]\n"),
    .about =
        N_("Looks into and edits the phrase store Base/Words.Dat of the working folder (the one\n"
           "`besedka --help` describes).\n"),
    .more = N_(
        "Each command takes --help. Line numbers count the store's header as line 1, as the\n"
        "text export shows it. A command that writes keeps the file it replaces as NAME.bak\n"
        "beside it, writes all of its files or none (a run killed in the middle of it is finished\n"
        "by the next start of the program), and takes the lock Base/.besedka.lock, as\n"
        "`besedka train` does: while another run holds it, or a chat (the windows or the\n"
        "terminal chat) is open on the folder, the command stops and writes nothing. A command\n"
        "that finds bad lines names the first 20 and counts the rest. A command that writes\n"
        "refuses a damaged phrase file (cut short, or no phrase store: see check --help), says\n"
        "which and why in one line, keeps a copy as NAME.damaged-YYYY-MM-DD and writes nothing.\n"),
};

// The tool's help: each command by its own usage line (without "Usage: besedka base") and what
// it does.
std::string BaseHelp() {
  std::vector<HelpEntry> entries;
  constexpr std::string_view kLead = "besedka base ";
  for (const BaseCommand* command : kCommands) {
    // "Usage: besedka base check [--fix]\n" becomes "check [--fix]": all text up to the end of
    // kLead goes, whatever word stands before it. A line without kLead stays whole.
    std::string synopsis = UsageLine(command->table);
    if (const std::size_t at = synopsis.find(kLead); at != std::string::npos) {
      synopsis.erase(0, at + kLead.size());
    }
    if (!synopsis.empty() && synopsis.back() == '\n') synopsis.pop_back();
    entries.push_back({std::move(synopsis), Tr(command->summary)});
  }
  return HelpText(kBaseTable, entries);
}

// The match is exact and case-sensitive; nullptr means there is no such command, which RunBase
// reports as a usage error.
const BaseCommand* Find(std::string_view name) {
  for (const BaseCommand* command : kCommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

}  // namespace

int RunBase(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
            std::ostream& err, const std::filesystem::path& caller) {
  if (args.empty()) {
    err << "besedka base: " << Tr("a command is missing") << "\n" << Tr(kBaseUsage);
    return kUsageError;
  }
  const std::string_view name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    out << BaseHelp();
    return 0;
  }
  const BaseCommand* command = Find(name);
  if (command == nullptr) {
    err << "besedka base: " << Fill(Tr("unknown command '%s'"), {name}) << "\n" << Tr(kBaseUsage);
    return kUsageError;
  }
  // `args` is not empty here, so begin() + 1 is at most end(); a command given alone gets an empty
  // span.
  const std::span<const std::string_view> rest(args.begin() + 1, args.end());
  const auto parsed = ParseCommandLine(command->table, rest, err);
  if (!parsed) return kUsageError;
  if (parsed->help) {
    out << HelpText(command->table);
    return 0;
  }
  try {
    // Before any command reads the store: a write that a killed run left half done. The store's
    // journal is the commands' own business: they read it, or fold it under their lock.
    FinishUnfinishedWrites(folder, false);
    // ToolContext holds references only. The temporary lives until run returns, so a command must
    // not keep it for later.
    return command->run(ToolContext{folder, out, err, caller}, *parsed);
  } catch (const std::exception& error) {
    err << "besedka: " << error.what() << "\n";
    return kToolFailed;
  }
}

int RunBaseCommand(const std::vector<std::string_view>& args, const std::filesystem::path& caller) {
  return RunBase(WorkFolder(std::filesystem::current_path()), args, std::cout, std::cerr, caller);
}

}  // namespace besedka
