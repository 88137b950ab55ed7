// What the phrase store tool does to the entries of the phrase files, apart from reading and
// writing them: counting, checking, export and import (forgetting is the core's: Forgetting.h).
// Entries are code page 1251; line numbers count from 1, the store's header being line 1, as in
// the text export.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace besedka {

struct StoreStats {
  std::size_t records = 0;  // lines from index 1 on, regular or not
  std::size_t regular = 0;
  std::size_t irregular = 0;
  std::size_t with_answers = 0;     // regular records with at least one answer
  std::size_t without_answers = 0;  // regular records whose line ends with "^"
  std::size_t answers = 0;          // answers of the regular records, in all
  std::size_t deepest = 0;          // the greatest depth of a regular record
  std::size_t top_level_keys = 0;   // distinct keys of the regular records of depth 0
};
StoreStats CountStore(const std::vector<std::string>& entries);

// A line that the command cannot take, and why.
struct LineProblem {
  std::size_t line = 0;
  std::string reason;
  bool operator==(const LineProblem&) const = default;
};
// The store's irregular lines from index 1 on, in order.
std::vector<LineProblem> IrregularLines(const std::vector<std::string>& entries);

// The records from index 1 on that hold a control byte (the record grammar's, which the phrase
// store refuses to write): text from elsewhere put it there.
std::vector<LineProblem> ControlCharacterLines(const std::vector<std::string>& entries);
// The line with each control byte a space.
std::string SpacedControlCharacters(std::string line);

enum class ExportFormat { kText, kTsv };

// Which export a text is, by its first record line: tsv gives a depth and a tab, the text export
// never does.
ExportFormat DetectFormat(std::string_view utf8);

// The store as UTF-8, one line per entry, the header first. In tsv a record is its depth, its
// key and then its answers, separated by tabs, each field with a tab, a line break and a
// backslash escaped as "\t", "\n", "\r" and "\\"; an irregular line, which tsv cannot hold,
// goes to `problems` and then the result is empty.
std::string ExportStore(const std::vector<std::string>& entries, ExportFormat format,
                        std::vector<LineProblem>& problems);
// The entries of an export, taken one line at a time as they are read: the first line is the
// header, every other a record in the strict grammar (tsv fields unescaped), and no line may hold
// a control byte, which the store refuses to write. A line that would break it is a problem, and
// then nothing is taken. Without a format given, the first record line tells which it is
// (DetectFormat); the lines before it wait.
class StoreImport {
 public:
  explicit StoreImport(std::optional<ExportFormat> format) : format_(format) {}

  // Line `number` (from 1), without its break.
  void Add(std::size_t number, std::string_view utf8);
  // Line `number` held more than `longest` bytes: no store line is that long.
  void AddTooLong(std::size_t number, std::size_t longest);
  // The entries; empty when there was a problem.
  std::vector<std::string> Finish();

  // The first of the problems, in order: a file of millions of bad lines keeps no more.
  const std::vector<LineProblem>& problems() const { return problems_; }
  std::size_t problem_count() const { return problem_count_; }

  static constexpr std::size_t kKeptProblems = 1000;

 private:
  void Take(std::size_t number, std::string_view utf8);
  void Refuse(std::size_t number, std::string reason);

  std::optional<ExportFormat> format_;
  std::vector<std::pair<std::size_t, std::string>> waiting_;  // until the format is known
  std::vector<std::string> entries_;
  std::vector<LineProblem> problems_;
  std::size_t problem_count_ = 0;
};

// An import of a whole text; `problems` gets the first StoreImport::kKeptProblems problems.
std::vector<std::string> ImportStore(std::string_view utf8, ExportFormat format,
                                     std::vector<LineProblem>& problems);

}  // namespace besedka
