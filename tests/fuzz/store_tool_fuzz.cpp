// The phrase store tool's import on any text, as plain lines or as tsv: it never crashes or
// hangs; what it takes is a header and records in the strict grammar, and nothing else; what it
// takes, exported and imported again, is the same store; and the counts it reports agree with
// the check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "phrasebase/RecordGrammar.h"
#include "ui/console/tool/StoreGrammar.h"
#include "ui/console/tool/StoreTool.h"

using besedka::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto format = data[0] % 2 == 0 ? besedka::ExportFormat::kText : besedka::ExportFormat::kTsv;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<besedka::LineProblem> problems;
  const std::vector<std::string> entries = besedka::ImportStore(text, format, problems);
  if (!problems.empty()) {
    Require(entries.empty(), "an import with a problem takes nothing");
    return 0;
  }
  for (std::size_t i = 1; i < entries.size(); ++i) {
    Require(besedka::IrregularReason(entries[i]).empty(), "every imported record is regular");
  }
  for (const std::string& entry : entries) {
    Require(!besedka::HoldsControlByte(entry), "no imported line holds a control byte");
  }
  Require(besedka::IrregularLines(entries).empty(), "the check finds nothing to complain of");
  const besedka::StoreStats stats = besedka::CountStore(entries);
  Require(stats.irregular == 0 && stats.regular == stats.records, "every record counts as regular");

  std::vector<besedka::LineProblem> export_problems;
  const std::string exported = besedka::ExportStore(entries, format, export_problems);
  Require(export_problems.empty(), "what was imported can be exported");
  std::vector<besedka::LineProblem> again_problems;
  Require(
      besedka::ImportStore(exported, format, again_problems) == entries && again_problems.empty(),
      "exported and imported again, the store is the same");
  return 0;
}
