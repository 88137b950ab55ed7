// The grammar of a phrase store record, in one place for everything that makes, stores, reads or
// checks one: the characters that structure a line, the bytes no line may hold, and the strict
// form that the store tool checks, imports and exports. The readers of a turn are more lenient
// (Record); a line they would misread breaks the strict form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace besedka {

// "^" ends a key, ";" ends an answer, a run of "_" at the start is the depth: none of them may
// stand inside a key or an answer.
inline constexpr std::string_view kReservedCharacters = "^_;";

bool IsReservedCharacter(char c);
// Where the first reserved character stands in `text`; std::string_view::npos when there is none.
std::size_t FindReservedCharacter(std::string_view text);
bool HoldsReservedCharacter(std::string_view text);

// A byte below 0x20, or 0x7F (DEL): a record is one line of printable text, and a line break,
// a tab or an escape sequence inside one would break the store for every later reader.
bool IsControlByte(char c);
bool HoldsControlByte(std::string_view text);

// How a line breaks the strict form, in the order the check meets it.
enum class Irregularity {
  kNone,
  kEmptyLine,
  kNoCaret,        // no "^" after the first character
  kNoKey,          // nothing between the depth prefix and "^"
  kReservedInKey,  // "^" is taken as the key's end, so only "_" or ";" can stand here
  kTextAfterLastAnswer,
  kEmptyAnswer,
  kReservedInAnswer,
};

struct RecordCheck {
  Irregularity irregularity = Irregularity::kNone;
  char reserved = '\0';  // the reserved character found, for the two kinds that name one

  bool regular() const { return irregularity == Irregularity::kNone; }
};

// The strict form: a depth prefix of "_", a key, "^", then answers each ended by ";", where
// neither the key nor an answer is empty or holds a reserved character, and nothing follows the
// last ";". Control bytes are a separate matter (HoldsControlByte).
RecordCheck CheckRecord(std::string_view line);

// The parts of a regular line.
struct RecordParts {
  int depth = 0;
  std::string_view key;
  std::vector<std::string_view> answers;
};
// The line's parts; the line must be regular.
RecordParts SplitRecord(std::string_view line);

// The line that holds the parts.
std::string JoinRecord(int depth, std::string_view key,
                       const std::vector<std::string_view>& answers);

}  // namespace besedka
