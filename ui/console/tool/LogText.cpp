/*
 * Prints the stored dialogue log, or just its last records, as text fit for a terminal. RunLog
 * loads the entries, LogRecords groups them into records, and the records chosen are written line
 * by line through ForTerminal. RefuseCount and RunLog read the number of --last with the same
 * Count, so a value that is accepted is also understood. The log is only read here, and no lock is
 * taken.
 */
#include "ui/console/tool/LogText.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "ui/console/TerminalText.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

const std::string kRecordRule(80, '-');

bool StartsRecord(const std::vector<std::string>& entries, std::size_t i) {
  // The bound is tested before the next entry is read, so an empty entry at the very end of the
  // log starts no record.
  return entries[i].empty() && i + 1 < entries.size() && entries[i + 1] == kRecordRule;
}

std::optional<std::size_t> Count(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12" gives 12, while "5x" stops short of the end, "-1" does
  // not parse, and a value too large for size_t gives an error. "0" is accepted and prints no
  // records.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string RefuseCount(std::string_view value) {
  return Count(value) ? std::string() : Tr("--last needs a whole number of records");
}

}  // namespace

std::vector<std::vector<std::string>> LogRecords(const std::vector<std::string>& entries) {
  std::vector<std::vector<std::string>> records;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first entry opens a record whatever it holds, so back() below has something to refer to.
    // The entries "x", "", rule, "y" become two records: "x" alone, then the empty entry, the rule
    // and "y".
    if (records.empty() || StartsRecord(entries, i)) records.emplace_back();
    records.back().push_back(entries[i]);
  }
  return records;
}

namespace {

int RunLog(const ToolContext& tool, const Parsed& parsed) {
  const WorkFolder& folder = tool.folder;
  std::ostream& out = tool.out;
  std::ostream& err = tool.err;
  const auto value = parsed.Value("--last");
  PhraseList log;
  log.Load(folder.Resolve(files::kLog));
  const auto records = LogRecords(log.entries());
  if (records.empty()) {
    // On standard error, so that what a pipe gets stays the log itself: nothing.
    err << Fill(Tr("The dialogue log %s is empty.\n"),
                {DisplayName(folder, folder.Resolve(files::kLog))});
    return 0;
  }
  // All the records, unless --last asks for fewer.
  std::size_t shown = records.size();
  // The cap keeps the subtraction below from wrapping. With 5 records, --last 2 gives first = 3
  // and prints the final two; --last 9 is cut to 5 and prints them all.
  if (value) shown = std::min(shown, Count(*value).value_or(shown));
  const std::size_t first = records.size() - shown;
  for (std::size_t r = first; r < records.size(); ++r) {
    for (const std::string& line : records[r]) out << ForTerminal(line) << '\n';
  }
  return 0;
}

const Option kLogOptions[] = {
    {.name = "--last",
     .value = N_("N"),
     .help = N_("print only the last N records"),
     .needs = N_("--last needs a whole number of records"),
     .refuse = RefuseCount},
    kHelpOption,
};

}  // namespace

const BaseCommand kLogCommand{
    .name = "log",
    .table =
        {.prefix = "besedka base log",
         .usage = N_("Usage: besedka base log [--last N]\n"),
         .about = N_(
             "Prints the dialogue log Base/Log.Lorvan as UTF-8 text, record by record, the oldest\n"
             "first: each record is what the exit command appended, its date and time, the count "
             "of\n"
             "learned phrases and the dialogue.\n"),
         .options = kLogOptions},
    .summary = N_("the dialogue log Base/Log.Lorvan as text"),
    .run = RunLog,
};

}  // namespace besedka
