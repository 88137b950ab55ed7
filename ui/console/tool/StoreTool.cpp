/*
 * Counts, checks, exports and imports phrase store entries held in memory as code page 1251 lines.
 * Entry 0 is the header, so the record checks start at index 1 and report index i as line i + 1.
 * Export writes the lines as text or breaks each record into escaped, tab-separated fields. Import
 * goes the other way: StoreImport::Add passes a line to Take, which converts and checks it, then
 * keeps it or hands it to Refuse. One refused line empties the result, so a caller gets the whole
 * store or nothing.
 */
#include "ui/console/tool/StoreTool.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "phrasebase/RecordGrammar.h"
#include "text/Cp1251.h"
#include "ui/console/Translation.h"
#include "ui/console/tool/StoreGrammar.h"
#include "ui/console/tool/ToolText.h"

namespace besedka {
namespace {

// A depth that no store could hold; a larger number in an import is a typing error.
constexpr int kDeepest = 1'000'000;

// The fields are views into `line`, so its bytes must outlive them. There is at least one field,
// empty for an empty line, and two tabs in a row give an empty field between them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// A field of a tsv line as the store holds it: "\\t", "\\n", "\\r" and "\\\\" stand for a tab, a
// line break and a backslash; any other backslash is itself.
std::string Unescaped(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    // The NUL stands for "no next byte" and matches no escape, so a backslash at the end of a
    // field is kept as itself.
    const char next = i + 1 < field.size() ? field[i + 1] : '\0';
    if (c != '\\' || (next != 't' && next != 'n' && next != 'r' && next != '\\')) {
      text += c;
      continue;
    }
    text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
    // Steps over the escape's second byte. Without it the second of two backslashes could begin an
    // escape of its own, and an escaped backslash before a "t" would come out wrong.
    ++i;
  }
  return text;
}

// The reverse of Unescaped. The backslash must be escaped too, else a stored backslash followed by
// "t" would come back as a tab.
void AppendEscaped(std::string& out, std::string_view utf8) {
  for (const char c : utf8) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
}

// The record line of a tsv line, or the reason it cannot be one.
std::string RecordOfTsv(std::string_view cp1251, std::string& reason) {
  if (cp1251.empty()) {
    reason = Tr("empty line");
    return {};
  }
  std::vector<std::string> unescaped;
  // Split first, unescape after: the other way round, an escaped tab inside a field would become a
  // border between two fields.
  for (const std::string_view field : SplitTabs(cp1251)) unescaped.push_back(Unescaped(field));
  for (const std::string& field : unescaped) {
    if (field.find_first_of("\r\n") != std::string::npos) {
      reason = Tr("a line break inside a field, which the store cannot hold");
      return {};
    }
  }
  // Views into `unescaped`, taken only now that it is complete: growing it would move its strings
  // and leave the views dangling.
  const std::vector<std::string_view> fields(unescaped.begin(), unescaped.end());
  int depth = 0;
  const std::string_view depth_text = fields[0];
  const auto [end, error] =
      std::from_chars(depth_text.data(), depth_text.data() + depth_text.size(), depth);
  // from_chars stops at the first byte that is no digit, so "12x" yields 12 without an error and
  // only the comparison of `end` refuses it. It also reads "-1", hence the test for a negative
  // depth.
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
  if (const std::size_t at = FindReservedCharacter(key); at != std::string_view::npos) {
    reason = Fill(Tr("\"%s\" inside the key"), {std::string(1, key[at])});
    return {};
  }
  // At least two fields are certain here, so the start is in range. A line with just a depth and a
  // key gives no answers and is still a record.
  const std::vector<std::string_view> answers(fields.begin() + 2, fields.end());
  for (const std::string_view answer : answers) {
    // A tab at the end of the line is enough to get here: "0", tab, "key", tab splits into three
    // fields, the last one empty.
    if (answer.empty()) {
      reason = Tr("an empty answer");
      return {};
    }
    if (const std::size_t at = FindReservedCharacter(answer); at != std::string_view::npos) {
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
  // Holds views of the keys, not copies, which is why `line` below refers to the entry itself.
  std::unordered_set<std::string_view> top_level;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    ++stats.records;
    const std::string& line = entries[i];
    // An irregular line counts as a record but adds to none of the other figures, and it is not
    // split.
    if (!CheckRecord(line).regular()) {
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

std::vector<LineProblem> ControlCharacterLines(const std::vector<std::string>& entries) {
  std::vector<LineProblem> problems;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (HoldsControlByte(entries[i])) {
      problems.push_back({i + 1, Tr("a control character inside the line")});
    }
  }
  return problems;
}

std::string SpacedControlCharacters(std::string line) {
  for (char& c : line) {
    if (IsControlByte(c)) c = ' ';
  }
  return line;
}

ExportFormat DetectFormat(std::string_view utf8) {
  const std::vector<std::string_view> lines = SplitLines(utf8);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    // The length of the leading run of digits: "12", tab, "key" gives 2 with a tab at index 2, so
    // tsv. 0 means that no digit leads, npos that the line is digits to its end; both mean text.
    const std::size_t digits = line.find_first_not_of("0123456789");
    const bool tsv = digits != 0 && digits != std::string_view::npos && line[digits] == '\t';
    return tsv ? ExportFormat::kTsv : ExportFormat::kText;
  }
  return ExportFormat::kText;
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
    // The loop goes on after an irregular line, so one run reports them all. The text format skips
    // this check and writes such lines as they are.
    if (!reason.empty()) {
      problems.push_back({i + 1, std::move(reason)});
      continue;
    }
    const RecordParts parts = SplitRecord(line);
    out += std::to_string(parts.depth);
    out += '\t';
    AppendEscaped(out, Cp1251ToUtf8(parts.key));
    for (const std::string_view answer : parts.answers) {
      out += '\t';
      AppendEscaped(out, Cp1251ToUtf8(answer));
    }
    out += '\n';
  }
  // The test covers the caller's whole list, not just what this call added, so `problems` must
  // come in empty.
  if (!problems.empty()) return {};
  return out;
}

void StoreImport::Add(std::size_t number, std::string_view utf8) {
  if (!format_) {
    // Neither the header nor an empty line tells the format, so both wait until a record line
    // comes.
    const bool record = number > 1 && !utf8.empty();
    if (!record) {
      waiting_.emplace_back(number, std::string(utf8));
      return;
    }
    // DetectFormat passes over the first line as the header; the added line break puts an empty
    // one in its place.
    format_ = DetectFormat(std::string("\n").append(utf8));
    // The format must be set by now, as Take reads it, and the waiting lines go in before the
    // current one to keep the entries in file order.
    for (const auto& [waiting, text] : waiting_) Take(waiting, text);
    waiting_.clear();
  }
  Take(number, utf8);
}

void StoreImport::AddTooLong(std::size_t number, std::size_t longest) {
  Refuse(number, Fill(Tr("longer than %s bytes, more than a line of the store holds"),
                      {std::to_string(longest)}));
}

void StoreImport::Refuse(std::size_t number, std::string reason) {
  // Nothing is taken after a problem: what was kept is let go.
  entries_.clear();
  entries_.shrink_to_fit();
  // The list stops growing at the limit but the count goes on: 1500 bad lines leave 1000 problems
  // and a count of 1500.
  if (problems_.size() < kKeptProblems) problems_.push_back({number, std::move(reason)});
  ++problem_count_;
}

void StoreImport::Take(std::size_t number, std::string_view utf8) {
  std::string reason = Cp1251Problem(utf8);
  if (reason.empty() && utf8.find('\r') != std::string_view::npos) {
    reason = Tr("a carriage return inside the line");
  }
  if (!reason.empty()) return Refuse(number, std::move(reason));
  std::string cp1251 = Utf8ToCp1251(utf8);
  // The header is not a record: it has to convert and hold no control byte, but the record grammar
  // does not apply to it.
  if (number > 1) {
    if (format_ == ExportFormat::kTsv) {
      cp1251 = RecordOfTsv(cp1251, reason);
    } else {
      reason = IrregularReason(cp1251);
    }
  }
  // Has to follow RecordOfTsv, which uses up the tabs between the fields: a tab is itself a
  // control byte, so testing the raw tsv line would refuse it.
  if (reason.empty() && HoldsControlByte(cp1251)) {
    reason = Tr("a control character inside the line");
  }
  if (!reason.empty()) return Refuse(number, std::move(reason));
  // After a problem the later lines are still checked, so that their problems are reported too,
  // but no longer kept.
  if (problem_count_ == 0) entries_.push_back(std::move(cp1251));
}

std::vector<std::string> StoreImport::Finish() {
  // No record line came, so just a header and empty lines can be waiting; they are checked as
  // text.
  if (!format_) format_ = ExportFormat::kText;
  for (const auto& [waiting, text] : waiting_) Take(waiting, text);
  waiting_.clear();
  if (problem_count_ > 0) return {};
  // Moves the entries out, so this is for one call at the end; the problems stay readable
  // afterwards.
  return std::move(entries_);
}

std::vector<std::string> ImportStore(std::string_view utf8, ExportFormat format,
                                     std::vector<LineProblem>& problems) {
  StoreImport import(format);
  const std::vector<std::string_view> lines = SplitLines(utf8);
  for (std::size_t i = 0; i < lines.size(); ++i) import.Add(i + 1, lines[i]);
  std::vector<std::string> entries = import.Finish();
  // Read after Finish, which can add problems of its own, and appended to what the caller's list
  // already holds.
  problems.insert(problems.end(), import.problems().begin(), import.problems().end());
  return entries;
}

}  // namespace besedka
