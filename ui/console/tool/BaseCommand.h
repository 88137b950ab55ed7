// One command of `besedka base`: its option table, its line in the tool's help and the function
// that runs it, over what every command is given (the working folder, the two streams, the folder
// the program was started in).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/WorkFolder.h"
#include "session/BaseLock.h"
#include "ui/console/OptionTable.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/StoreTool.h"

namespace besedka {

inline constexpr int kToolFailed = 1;

// What a command works on and writes to.
struct ToolContext {
  const WorkFolder& folder;
  std::ostream& out;
  std::ostream& err;
  const std::filesystem::path& caller;

  std::filesystem::path Resolve(std::string_view name) const { return folder.Resolve(name); }
  // A file of the working folder as the user knows it ("Base/Words.Dat").
  std::string Name(const std::filesystem::path& path) const;
  // A FILE the user named: relative to where the program was started.
  std::filesystem::path Named(std::string_view file) const;
  // The lock for a command that writes; says why not on `err` and returns empty when another run
  // or a chat holds it. Once taken, the store's journal is folded into it unless `fold` is false.
  std::optional<BaseLock> LockAlone(bool fold = true) const;
};

struct BaseCommand {
  std::string_view name;
  Command table;
  const char* summary;  // its line in `besedka base --help`
  int (*run)(const ToolContext& tool, const Parsed& parsed);
};

extern const BaseCommand kStatsCommand;
extern const BaseCommand kExportCommand;
extern const BaseCommand kImportCommand;
extern const BaseCommand kForgetCommand;
extern const BaseCommand kCheckCommand;
extern const BaseCommand kCompactCommand;
extern const BaseCommand kLogCommand;
extern const BaseCommand kBackupCommand;
extern const BaseCommand kRestoreCommand;

// "NAME line N: ", the start of a message about one line of a file.
std::string LineOf(const std::string& name, std::size_t line);

// How many bad lines a command names before it only counts the rest.
inline constexpr std::size_t kShownProblems = 20;

// Prints the first kShownProblems of `problems` with `print`, then how many more there are: a
// store of thousands of bad lines must not bury the one line that says what to do. `total` counts
// the problems that were not kept as well.
template <typename Print>
void PrintCapped(std::ostream& stream, std::string_view prefix,
                 const std::vector<LineProblem>& problems, std::size_t total, Print print) {
  const std::size_t shown = problems.size() < kShownProblems ? problems.size() : kShownProblems;
  for (std::size_t i = 0; i < shown; ++i) print(problems[i]);
  if (total > shown) {
    stream << prefix << Fill(Tr("… and %s more\n"), {std::to_string(total - shown)});
  }
}
template <typename Print>
void PrintCapped(std::ostream& stream, std::string_view prefix,
                 const std::vector<LineProblem>& problems, Print print) {
  PrintCapped(stream, prefix, problems, problems.size(), print);
}

}  // namespace besedka
