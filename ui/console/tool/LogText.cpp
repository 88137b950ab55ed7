#include "ui/console/tool/LogText.h"

#include <charconv>
#include <cstddef>
#include <optional>

#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "ui/console/TerminalText.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

constexpr int kUsageError = 2;

const std::string kRecordRule(80, '-');

bool StartsRecord(const std::vector<std::string>& entries, std::size_t i) {
  return entries[i].empty() && i + 1 < entries.size() && entries[i + 1] == kRecordRule;
}

std::optional<std::size_t> Count(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

const char* const kLogHelp =
    N_("Usage: besedka base log [--last N]\n"
       "Prints the dialogue log Base/Log.Lorvan as UTF-8 text, record by record, the oldest\n"
       "first: each record is what the exit command appended, its date and time, the count of\n"
       "learned phrases and the dialogue. --last N prints only the last N records.\n");

std::vector<std::vector<std::string>> LogRecords(const std::vector<std::string>& entries) {
  std::vector<std::vector<std::string>> records;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (records.empty() || StartsRecord(entries, i)) records.emplace_back();
    records.back().push_back(entries[i]);
  }
  return records;
}

int PrintLog(const WorkFolder& folder, const std::vector<std::string_view>& args, std::ostream& out,
             std::ostream& err) {
  const std::string usage = Tr("Usage: besedka base log [--last N]\n");
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << Tr(kLogHelp);
      return 0;
    }
    if (args[i] == "--last") {
      if (i + 1 == args.size() || !(last = Count(args[i + 1]))) {
        err << "besedka base log: " << Tr("--last needs a whole number of records") << "\n"
            << usage;
        return kUsageError;
      }
      ++i;
      continue;
    }
    err << "besedka base log: " << Fill(Tr("unknown option '%s'"), {args[i]}) << "\n" << usage;
    return kUsageError;
  }
  PhraseList log;
  log.Load(folder.Resolve(files::kLog));
  const auto records = LogRecords(log.entries());
  if (records.empty()) {
    // On standard error, so that what a pipe gets stays the log itself: nothing.
    err << Fill(Tr("The dialogue log %s is empty.\n"),
                {DisplayName(folder, folder.Resolve(files::kLog))});
    return 0;
  }
  const std::size_t first = last && *last < records.size() ? records.size() - *last : 0;
  for (std::size_t r = first; r < records.size(); ++r) {
    for (const std::string& line : records[r]) out << ForTerminal(line) << '\n';
  }
  return 0;
}

}  // namespace besedka
