// What every front end's text becomes before a turn takes it: the reserved characters refused,
// tabs and line breaks made spaces, a terminal's escape sequences and every other control byte
// dropped, and a phrase with nothing left, or nothing but spaces, refused.
#include "engine/PhraseIntake.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "text/Cp1251.h"

namespace besedka {
namespace {

using namespace std::string_literals;
using Outcome = PhraseIntake::Outcome;

struct IntakeCase {
  const char* name;
  std::string text;  // UTF-8, as it came in
  Outcome outcome;
  std::string phrase;  // UTF-8
};

void PrintTo(const IntakeCase& c, std::ostream* os) { *os << c.name; }

class PhraseIntakeTable : public ::testing::TestWithParam<IntakeCase> {};

TEST_P(PhraseIntakeTable, MakesThePhrase) {
  const IntakeCase& c = GetParam();
  const PhraseIntake intake = TakePhrase(Utf8ToCp1251(c.text));
  EXPECT_EQ(c.outcome, intake.outcome);
  EXPECT_EQ(c.phrase, Cp1251ToUtf8(intake.phrase));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PhraseIntakeTable,
    ::testing::Values(
        IntakeCase{"PlainRussian", "Привет, как дела?", Outcome::kPhrase, "Привет, как дела?"},
        IntakeCase{"SpacesStay", "  да  ", Outcome::kPhrase, "  да  "},
        IntakeCase{"Tab", "--\tАвтор", Outcome::kPhrase, "-- Автор"},
        IntakeCase{"FinalCrLf", "ну и ну\r\n", Outcome::kPhrase, "ну и ну"},
        IntakeCase{"FinalLf", "ну\n", Outcome::kPhrase, "ну"},
        IntakeCase{"FinalCr", "ну\r", Outcome::kPhrase, "ну"},
        IntakeCase{"CrLfInside", "раз\r\nдва", Outcome::kPhrase, "раз два"},
        IntakeCase{"LfInside", "раз\nдва", Outcome::kPhrase, "раз два"},
        IntakeCase{"CrInside", "раз\rдва", Outcome::kPhrase, "раз два"},
        IntakeCase{"RunOfBreaksIsOneSpace", "раз\r\n\r\n\nдва\r\n\r\n", Outcome::kPhrase,
                   "раз два"},
        IntakeCase{"ArrowKeys", "Как\x1b[D\x1b[D\x1b[A\x1b[B\x1b[C", Outcome::kPhrase, "Как"},
        IntakeCase{"ArrowKeysInApplicationMode", "да\x1bOAнет\x1bOD", Outcome::kPhrase, "данет"},
        IntakeCase{"FunctionKeysSs3", "\x1bOPф1\x1bOSф4", Outcome::kPhrase, "ф1ф4"},
        IntakeCase{"FunctionKeysCsi", "я\x1b[15~\x1b[24~", Outcome::kPhrase, "я"},
        IntakeCase{"LinuxConsoleFunctionKey", "я\x1b[[Aт", Outcome::kPhrase, "ят"},
        // The ";" of a key with a modifier belongs to the sequence, not to the phrase.
        IntakeCase{"CtrlArrowHasASemicolon", "слово\x1b[1;5D", Outcome::kPhrase, "слово"},
        IntakeCase{"ShiftF1", "\x1b[1;2Pа", Outcome::kPhrase, "а"},
        IntakeCase{"Delete", "ёж\x1b[3~", Outcome::kPhrase, "ёж"},
        IntakeCase{"SequenceCutShort", "ой\x1b[1;", Outcome::kPhrase, "ой"},
        IntakeCase{"LoneEscape", "ой\x1b", Outcome::kPhrase, "ой"},
        IntakeCase{"EscapeBeforeALetter", "\x1bxой", Outcome::kPhrase, "xой"},
        IntakeCase{"EscapeBeforeCyrillic", "\x1b[ой", Outcome::kPhrase, "ой"},
        IntakeCase{"NulAndBell", "при\0в\aет"s, Outcome::kPhrase, "привет"},
        IntakeCase{"Backspace", "да\x08\x7f", Outcome::kPhrase, "да"},
        IntakeCase{"ReservedCaret", "при^вет", Outcome::kReserved, ""},
        IntakeCase{"ReservedUnderscore", "под_чёркнуто", Outcome::kReserved, ""},
        IntakeCase{"ReservedSemicolon", "раз; два", Outcome::kReserved, ""},
        IntakeCase{"ReservedAfterASequence", "\x1b[Aа;б", Outcome::kReserved, ""},
        IntakeCase{"Nothing", "", Outcome::kEmpty, ""},
        IntakeCase{"OnlyBreaks", "\r\n\r\n", Outcome::kEmpty, ""},
        IntakeCase{"OnlyArrows", "\x1b[A\x1b[B", Outcome::kEmpty, ""},
        // Spaces say nothing: learned, they would make a key of blanks.
        IntakeCase{"OnlySpaces", "   ", Outcome::kEmpty, ""},
        IntakeCase{"OnlyATab", "\t", Outcome::kEmpty, ""},
        IntakeCase{"SpacesTabsAndABreak", " \t \r\n\t ", Outcome::kEmpty, ""},
        IntakeCase{"SpacesAndControlBytes", " \x1b[A \x07\x7f ", Outcome::kEmpty, ""},
        IntakeCase{"OneStopAmongSpaces", "  .  ", Outcome::kPhrase, "  .  "},
        IntakeCase{"ReservedAmongSpaces", "  ;  ", Outcome::kReserved, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Every byte below 0x20, and 0x7F, between two Cyrillic letters: a tab, CR and LF become a
// space, ESC begins a sequence ("\x1b" "б" is none, so only the ESC goes), the rest are dropped.
TEST(PhraseIntake, LeavesNoControlByteWhateverComesIn) {
  for (int byte = 0; byte < 0x20; ++byte) {
    const std::string text = Utf8ToCp1251("а") + static_cast<char>(byte) + Utf8ToCp1251("б");
    const bool space = byte == '\t' || byte == '\r' || byte == '\n';
    EXPECT_EQ(Utf8ToCp1251(space ? "а б" : "аб"), TakePhrase(text).phrase) << byte;
  }
  EXPECT_EQ(Utf8ToCp1251("аб"), TakePhrase(Utf8ToCp1251("а\x7f"
                                                        "б"))
                                    .phrase);
}

TEST(PhraseIntake, TakesItsOwnPhraseUnchanged) {
  const std::string once = CleanPhraseText(Utf8ToCp1251("раз\r\n\tдва\x1b[D\0три\r\n"s));
  EXPECT_EQ(Utf8ToCp1251("раз  дватри"), once);
  EXPECT_EQ(once, CleanPhraseText(once));
}

}  // namespace
}  // namespace besedka
