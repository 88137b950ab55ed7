// The record grammar that every reader and writer of the phrase store shares: which bytes are
// reserved, which are control bytes, and the strict form of a line with its parts.
#include "phrasebase/RecordGrammar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "phrasebase/Record.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

// Every byte, so that a byte of code page 1251 above 0x7F is never taken for either.
TEST(RecordGrammar, ReservesCaretUnderscoreAndSemicolonAndNoOtherByte) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    const bool reserved = c == '^' || c == '_' || c == ';';
    EXPECT_EQ(reserved, IsReservedCharacter(c)) << byte;
    EXPECT_EQ(reserved, HoldsReservedCharacter(Utf8ToCp1251("ок") + c + "!")) << byte;
  }
  EXPECT_EQ(5u, FindReservedCharacter("ab cd_e;"));
  EXPECT_EQ(std::string_view::npos, FindReservedCharacter(Utf8ToCp1251("Привет, как дела?! (-:")));
}

// DEL is a control byte as those below 0x20 are: a terminal obeys it, so no record may hold it.
TEST(RecordGrammar, ControlBytesAreThoseBelowSpaceAndDel) {
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    const bool control = byte < 0x20 || byte == 0x7F;
    EXPECT_EQ(control, IsControlByte(c)) << byte;
    EXPECT_EQ(control, HoldsControlByte(std::string("_A") + c + "^B;")) << byte;
  }
  EXPECT_FALSE(HoldsControlByte(""));
}

struct GrammarCase {
  const char* name;
  const char* line;  // UTF-8
  Irregularity irregularity;
  char reserved;
};

void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

class StrictForm : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(StrictForm, NamesHowALineBreaksIt) {
  const GrammarCase& c = GetParam();
  const RecordCheck check = CheckRecord(Utf8ToCp1251(c.line));
  EXPECT_EQ(c.irregularity, check.irregularity);
  EXPECT_EQ(c.reserved, check.reserved);
  EXPECT_EQ(c.irregularity == Irregularity::kNone, check.regular());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StrictForm,
    ::testing::Values(
        GrammarCase{"Answered", "ПРИВЕТ.^Здравствуй.;Как дела?;", Irregularity::kNone, '\0'},
        GrammarCase{"NoAnswerYet", "__ХОРОШО.^", Irregularity::kNone, '\0'},
        GrammarCase{"Empty", "", Irregularity::kEmptyLine, '\0'},
        GrammarCase{"NoCaret", "нет крышки", Irregularity::kNoCaret, '\0'},
        GrammarCase{"OnlyPrefix", "___", Irregularity::kNoCaret, '\0'},
        // The first "^" after the first character ends the key: a leading one is not it.
        GrammarCase{"CaretFirstOnly", "^ключ", Irregularity::kNoCaret, '\0'},
        GrammarCase{"NoKeyAfterThePrefix", "_^пусто;", Irregularity::kNoKey, '\0'},
        GrammarCase{"UnderscoreInKey", "ПРИ_ВЕТ^Да;", Irregularity::kReservedInKey, '_'},
        GrammarCase{"SemicolonInKey", "ПРИ;ВЕТ^Да;", Irregularity::kReservedInKey, ';'},
        GrammarCase{"CaretAsTheKey", "^^Да;", Irregularity::kReservedInKey, '^'},
        GrammarCase{"TextAfterTheLastAnswer", "Б^в;хвост", Irregularity::kTextAfterLastAnswer,
                    '\0'},
        GrammarCase{"EmptyAnswer", "В^а;;", Irregularity::kEmptyAnswer, '\0'},
        GrammarCase{"CaretInAnswer", "В^а;б^в;", Irregularity::kReservedInAnswer, '^'},
        GrammarCase{"UnderscoreInAnswer", "В^а_б;", Irregularity::kReservedInAnswer, '_'}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular line comes apart into what the lenient reader sees and goes back together unchanged.
TEST(RecordGrammar, ARegularLineSplitsAndJoinsBackUnchanged) {
  for (const char* utf8 : {"__КЛЮЧ^раз;два;", "ПРИВЕТ.^", "Я^а;"}) {
    const std::string line = Utf8ToCp1251(utf8);
    ASSERT_TRUE(CheckRecord(line).regular()) << utf8;
    const RecordParts parts = SplitRecord(line);
    const auto record = ParseRecord(line);
    ASSERT_TRUE(record.has_value()) << utf8;
    EXPECT_EQ(record->depth, parts.depth) << utf8;
    EXPECT_EQ(record->key, parts.key) << utf8;
    EXPECT_EQ(record->AnswerCount(), static_cast<int>(parts.answers.size())) << utf8;
    EXPECT_EQ(line, JoinRecord(parts.depth, parts.key, parts.answers)) << utf8;
  }
}

}  // namespace
}  // namespace besedka
