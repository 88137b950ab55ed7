// `besedka base stats`: what the store holds and the sizes of the other Base files, as text or as
// JSON for scripts.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "phrasebase/BackedUpFile.h"
#include "phrasebase/PhraseFiles.h"
#include "ui/console/tool/BaseCommand.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// A Base file beside the store: whether it is there, its size and, for a reply list, its entries.
struct OtherFile {
  std::string name;
  // When false, entries and bytes stay 0 and mean nothing; both reports then say that the file is
  // missing and leave the numbers out.
  bool present = false;
  // Tells whether entries is to be reported at all, so that an uncounted file is not shown as
  // having 0 entries.
  bool counted = false;
  std::size_t entries = 0;
  std::uintmax_t bytes = 0;
};

// Collects the facts once for both output forms. The order of the names in the list is the order
// in which the files appear in either report.
std::vector<OtherFile> OtherFiles(const ToolContext& tool) {
  std::vector<OtherFile> others;
  for (const std::string_view name :
       {files::kQuestionReplies, files::kStatementReplies, files::kRepeatReplies,
        files::kRudeReplies, files::kLongReplies, files::kPauseRemarks, files::kLog}) {
    const std::filesystem::path path = tool.Resolve(name);
    // The log is the one file here whose entries are not counted; only its size is given.
    OtherFile other{.name = tool.Name(path), .counted = name != files::kLog};
    std::error_code ec;
    // This overload reports an error through ec and returns false instead of throwing, so a path
    // that cannot be examined, or a folder of that name, is listed as missing and the other files
    // are still reported.
    if (std::filesystem::is_regular_file(path, ec)) {
      other.present = true;
      other.bytes = std::filesystem::file_size(path, ec);
      if (other.counted) other.entries = BackedUpFile::Load(path).entries.size();
    }
    others.push_back(std::move(other));
  }
  return others;
}

// Builds the whole report as one JSON value and prints it at the end. Scripts rely on the field
// names, so a renamed key breaks them even though the text form stays the same.
void PrintJson(std::ostream& out, const std::string& store_name, std::size_t store_bytes,
               const StoreStats& stats, const std::vector<OtherFile>& others) {
  // Ordered: the fields come in the order the text form gives them.
  using Json = nlohmann::ordered_json;
  Json files = Json::array();
  for (const OtherFile& other : others) {
    // The double braces matter: a list made of name and value pairs becomes a JSON object, to
    // which the fields below are then added.
    Json file = {{"file", other.name}};
    if (!other.present) {
      // A missing file has this field and neither "entries" nor "bytes", so a script can tell it
      // from a file that is there but empty.
      file["missing"] = true;
    } else {
      if (other.counted) file["entries"] = other.entries;
      file["bytes"] = other.bytes;
    }
    files.push_back(std::move(file));
  }
  // Nested lists of pairs again become objects: "store" holds the counts and "files" the array
  // built above, which is moved in and not used afterwards.
  const Json report = {{"store",
                        {{"file", store_name},
                         {"bytes", store_bytes},
                         {"records", stats.records},
                         {"regular", stats.regular},
                         {"irregular", stats.irregular},
                         {"with_answers", stats.with_answers},
                         {"without_answers", stats.without_answers},
                         {"answers", stats.answers},
                         {"deepest_chain", stats.deepest},
                         {"top_level_keys", stats.top_level_keys}}},
                       {"files", std::move(files)}};
  // A folder named outside UTF-8 must not make the report fail: its bytes show as U+FFFD.
  out << report.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

void PrintText(std::ostream& out, const std::string& store_name, std::size_t store_bytes,
               const StoreStats& stats, const std::vector<OtherFile>& others) {
  // Fill takes strings, so the numbers are converted first; the lambda is generic so that it
  // serves whatever number type a count has.
  const auto number = [](auto n) { return std::to_string(n); };
  out << store_name << ": " << Counted(store_bytes, "byte", "bytes") << "\n"
      << Fill(Tr("  records:          %s (%s regular, %s irregular)\n"),
              {number(stats.records), number(stats.regular), number(stats.irregular)})
      << Fill(Tr("  with answers:     %s\n"), {number(stats.with_answers)})
      << Fill(Tr("  without answers:  %s\n"), {number(stats.without_answers)})
      << Fill(Tr("  answers in all:   %s\n"), {number(stats.answers)})
      << Fill(Tr("  deepest chain:    %s\n"), {number(stats.deepest)})
      << Fill(Tr("  top-level keys:   %s\n"), {number(stats.top_level_keys)});
  for (const OtherFile& other : others) {
    out << other.name << ": ";
    if (!other.present) {
      out << Tr("missing") << "\n";
      continue;
    }
    // The log skips this part and shows only its size; a reply list reads like "12 entries, 340
    // bytes".
    if (other.counted) out << Counted(other.entries, "entry", "entries") << ", ";
    out << Counted(other.bytes, "byte", "bytes") << "\n";
  }
}

// Gathers everything before printing, so both forms show the same figures. It only reads and takes
// no lock. The store's size is that of the bytes just loaded, not a second look at the disk, so
// size and counts describe the same content.
int RunStats(const ToolContext& tool, const Parsed& parsed) {
  const BackedUpFile store = BackedUpFile::Load(tool.Resolve(files::kWords));
  const StoreStats stats = CountStore(store.entries);
  const std::vector<OtherFile> others = OtherFiles(tool);
  const std::string name = tool.Name(store.path);
  if (parsed.Has("--json")) {
    PrintJson(tool.out, name, store.bytes.size(), stats, others);
  } else {
    PrintText(tool.out, name, store.bytes.size(), stats, others);
  }
  return 0;
}

const Option kStatsOptions[] = {
    {.name = "--json", .help = N_("print the same as JSON, for scripts")},
    kHelpOption,
};

}  // namespace

const BaseCommand kStatsCommand{
    .name = "stats",
    .table = {.prefix = "besedka base stats",
              .usage = N_("Usage: besedka base stats [--json]\n"),
              .about = N_("Counts what the phrase store holds: records (regular and irregular "
                          "lines), records with\n"
                          "and without answers, answers in all, the deepest chain, the distinct "
                          "top-level keys; and\n"
                          "the entries and size of every other Base file.\n"),
              .options = kStatsOptions},
    .summary = N_("what the store holds; the Base files' sizes"),
    .run = RunStats,
};

}  // namespace besedka
