#include "ui/console/tool/StoreTool.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "text/Cp1251.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/StoreGrammar.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// A depth that no store could hold; a larger number in an import is a typing error.
constexpr int kDeepest = 1'000'000;

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// The record line of a tsv line, or the reason it cannot be one.
std::string RecordOfTsv(std::string_view cp1251, std::string& reason) {
  if (cp1251.empty()) {
    reason = Tr("empty line");
    return {};
  }
  const std::vector<std::string_view> fields = SplitTabs(cp1251);
  int depth = 0;
  const std::string_view depth_text = fields[0];
  const auto [end, error] =
      std::from_chars(depth_text.data(), depth_text.data() + depth_text.size(), depth);
  if (depth_text.empty() || error != std::errc() || end != depth_text.data() + depth_text.size() ||
      depth < 0 || depth > kDeepest) {
    reason = Fill(Tr("the depth is not a whole number from 0 to %s"), {std::to_string(kDeepest)});
    return {};
  }
  if (fields.size() < 2 || fields[1].empty()) {
    reason = Tr("no key");
    return {};
  }
  // Each field by itself: joined, a "^" or ";" would only move the borders between them.
  const std::string_view key = fields[1];
  if (const std::size_t at = key.find_first_of("^_;"); at != std::string_view::npos) {
    reason = Fill(Tr("\"%s\" inside the key"), {std::string(1, key[at])});
    return {};
  }
  const std::vector<std::string_view> answers(fields.begin() + 2, fields.end());
  for (const std::string_view answer : answers) {
    if (answer.empty()) {
      reason = Tr("an empty answer");
      return {};
    }
    if (const std::size_t at = answer.find_first_of("^_;"); at != std::string_view::npos) {
      reason = Fill(Tr("\"%s\" inside an answer"), {std::string(1, answer[at])});
      return {};
    }
  }
  const std::string line = JoinRecord(depth, key, answers);
  return line;
}

}  // namespace

StoreStats CountStore(const std::vector<std::string>& entries) {
  StoreStats stats;
  std::unordered_set<std::string_view> top_level;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    ++stats.records;
    const std::string& line = entries[i];
    if (!IrregularReason(line).empty()) {
      ++stats.irregular;
      continue;
    }
    ++stats.regular;
    const RecordParts parts = SplitRecord(line);
    if (parts.answers.empty()) {
      ++stats.without_answers;
    } else {
      ++stats.with_answers;
    }
    stats.answers += parts.answers.size();
    stats.deepest = std::max(stats.deepest, static_cast<std::size_t>(parts.depth));
    if (parts.depth == 0) top_level.insert(parts.key);
  }
  stats.top_level_keys = top_level.size();
  return stats;
}

std::vector<LineProblem> IrregularLines(const std::vector<std::string>& entries) {
  std::vector<LineProblem> problems;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    std::string reason = IrregularReason(entries[i]);
    if (!reason.empty()) problems.push_back({i + 1, std::move(reason)});
  }
  return problems;
}

std::string ExportStore(const std::vector<std::string>& entries, ExportFormat format,
                        std::vector<LineProblem>& problems) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& line = entries[i];
    if (format == ExportFormat::kText || i == 0) {
      out += Cp1251ToUtf8(line);
      out += '\n';
      continue;
    }
    std::string reason = IrregularReason(line);
    if (reason.empty() && line.find('\t') != std::string::npos) {
      reason = Tr("a tab inside the key or an answer, which tsv cannot hold");
    }
    if (!reason.empty()) {
      problems.push_back({i + 1, std::move(reason)});
      continue;
    }
    const RecordParts parts = SplitRecord(line);
    out += std::to_string(parts.depth);
    out += '\t';
    out += Cp1251ToUtf8(parts.key);
    for (const std::string_view answer : parts.answers) {
      out += '\t';
      out += Cp1251ToUtf8(answer);
    }
    out += '\n';
  }
  if (!problems.empty()) return {};
  return out;
}

std::vector<std::string> ImportStore(std::string_view utf8, ExportFormat format,
                                     std::vector<LineProblem>& problems) {
  std::vector<std::string> entries;
  const std::vector<std::string_view> lines = SplitLines(utf8);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    std::string reason = Cp1251Problem(lines[i]);
    if (reason.empty() && lines[i].find('\r') != std::string_view::npos) {
      reason = Tr("a carriage return inside the line");
    }
    if (!reason.empty()) {
      problems.push_back({number, std::move(reason)});
      continue;
    }
    const std::string cp1251 = Utf8ToCp1251(lines[i]);
    if (i == 0) {
      entries.push_back(cp1251);
      continue;
    }
    if (format == ExportFormat::kText) {
      reason = IrregularReason(cp1251);
      entries.push_back(cp1251);
    } else {
      entries.push_back(RecordOfTsv(cp1251, reason));
    }
    if (!reason.empty()) problems.push_back({number, std::move(reason)});
  }
  if (!problems.empty()) return {};
  return entries;
}

}  // namespace besedka
