/*
 * Checks how ParseRecord takes a phrase line apart into depth, key and answers. Lines are written
 * in UTF-8, converted to code page 1251 for parsing, and the parts are converted back before they
 * are compared. One table holds lines that parse, a second holds lines that give no record at all,
 * and the last test asks a parsed record for answers it does not have.
 */
#include "phrasebase/Record.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/Cp1251.h"

namespace besedka {
namespace {

// The depth is the number of leading underscores, and full_key is the key with those underscores
// still in front: "___А ТЫ?" has depth 3 and key "А ТЫ?".
struct RecordCase {
  const char* name;
  const char* line;  // UTF-8
  int depth;
  const char* key;
  const char* full_key;
  bool has_answer;
  std::vector<std::string> answers;  // UTF-8, answer 1 first
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordParse : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordParse, SplitsPrefixKeyAndAnswers) {
  const RecordCase& c = GetParam();
  const std::string line = Utf8ToCp1251(c.line);
  const std::optional<Record> record = ParseRecord(line);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->depth, c.depth);
  EXPECT_EQ(Cp1251ToUtf8(record->key), c.key);
  EXPECT_EQ(Cp1251ToUtf8(record->full_key), c.full_key);
  // The record keeps the line byte for byte, so text that counts as no answer, such as "хвост"
  // after the last semicolon, is still found here.
  EXPECT_EQ(record->line, line);
  EXPECT_EQ(record->HasAnswer(), c.has_answer);
  // This must stop the test on a mismatch, since the loop below relies on the count. Answers are
  // numbered from 1, so answer k is compared with element k - 1.
  ASSERT_EQ(record->AnswerCount(), static_cast<int>(c.answers.size()));
  for (size_t k = 1; k <= c.answers.size(); ++k) {
    EXPECT_EQ(Cp1251ToUtf8(record->Answer(static_cast<int>(k))), c.answers[k - 1])
        << "answer " << k;
  }
}

// The leading underscores come off first, and the key then runs to the first "^" that is not its
// first character: "_А_Б^В;" gives depth 1 and key "А_Б". An answer exists only once a ";" closes
// it, so "ХОРОШО.^Отлично." has none, while "А^;Б;" has two, the first of them empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecordParse,
    ::testing::Values(
        RecordCase{"TopLevelWithTwoAnswers",
                   "ПРИВЕТ.^Здравствуй.;Как дела?;",
                   0,
                   "ПРИВЕТ.",
                   "ПРИВЕТ.",
                   true,
                   {"Здравствуй.", "Как дела?"}},
        RecordCase{"DepthOne",
                   "_ПРИВЕТ.^Здравствуй.;Как дела?;",
                   1,
                   "ПРИВЕТ.",
                   "_ПРИВЕТ.",
                   true,
                   {"Здравствуй.", "Как дела?"}},
        RecordCase{"DepthThreeThreeAnswers",
                   "___А ТЫ?^Один;Два;Три;",
                   3,
                   "А ТЫ?",
                   "___А ТЫ?",
                   true,
                   {"Один", "Два", "Три"}},
        RecordCase{"OneCharacterKey", ".^Точка.;", 0, ".", ".", true, {"Точка."}},
        RecordCase{"UnderscoreInsideKeyIsKey", "_А_Б^В;", 1, "А_Б", "_А_Б", true, {"В"}},
        RecordCase{"NewRecordHasNoAnswer", "ХОРОШО.^", 0, "ХОРОШО.", "ХОРОШО.", false, {}},
        RecordCase{
            "AnswerWithoutSemicolonIsNone", "ХОРОШО.^Отлично.", 0, "ХОРОШО.", "ХОРОШО.", false, {}},
        RecordCase{"TextAfterLastSemicolonIsNoAnswer",
                   "А^Один;Два;хвост",
                   0,
                   "А",
                   "А",
                   true,
                   {"Один", "Два"}},
        RecordCase{"EmptyAnswer", "А^;Б;", 0, "А", "А", true, {"", "Б"}},
        RecordCase{"CaretAtStartBelongsToKey", "^А^Б;", 0, "^А", "^А", true, {"Б"}},
        RecordCase{"LaterCaretsBelongToAnswers", "А^Б^В;", 0, "А", "А", true, {"Б^В"}},
        // Answer k >= 2 counts the ";" from the start of the line, the key's included.
        RecordCase{"SemicolonInKeyCountsAsAnswer", "А;Б^В;", 0, "А;Б", "А;Б", true, {"В", "Б^В"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct IrregularCase {
  const char* name;
  const char* line;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const IrregularCase& c, std::ostream* os) { *os << c.name; }

class IrregularLine : public ::testing::TestWithParam<IrregularCase> {};

TEST_P(IrregularLine, IsNoRecord) {
  EXPECT_FALSE(ParseRecord(Utf8ToCp1251(GetParam().line)).has_value());
}

// In "_^А;" and "___^А;Б;" the caret follows the prefix directly and leaves no key. In "^ПРИВЕТ;"
// the only caret is the first character, which cannot end a key.
INSTANTIATE_TEST_SUITE_P(Lines, IrregularLine,
                         ::testing::Values(IrregularCase{"Empty", ""},
                                           IrregularCase{"NoCaret", "ПРИВЕТ."},
                                           IrregularCase{"OnlyCaret", "^"},
                                           IrregularCase{"CaretOnlyAsFirstCharacter", "^ПРИВЕТ;"},
                                           IrregularCase{"OneUnderscore", "_"},
                                           IrregularCase{"OnlyUnderscores", "___"},
                                           IrregularCase{"PrefixWithoutCaret", "_ПРИВЕТ."},
                                           IrregularCase{"NothingBetweenPrefixAndCaret", "_^А;"},
                                           IrregularCase{"DeepPrefixThenCaret", "___^А;Б;"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The line has two answers, so 3 is the first number past the end. An empty answer also reads as
// "", so only AnswerCount tells an empty answer from one that is not there.
TEST(RecordAnswer, OutsideOneToCountIsEmpty) {
  const std::optional<Record> record = ParseRecord("A^B;C;");
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->Answer(0), "");
  EXPECT_EQ(record->Answer(3), "");
  EXPECT_EQ(record->Answer(-1), "");
}

}  // namespace
}  // namespace besedka
