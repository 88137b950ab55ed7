// Bad input piped into the real program's terminal chat, one case per row with its outcome: the
// longest phrase and a longer one, spaces only, characters code page 1251 cannot hold, invalid
// UTF-8, reserved characters, a NUL byte, escape sequences, a tab, a carriage return inside a
// line, and control characters in a reply. None may crash the program; the user is told where he
// must act; and nothing learned may break the phrase store's grammar.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "support/BaseFolder.h"
#include "support/ConsoleProcess.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

const char* const kRefused =
    "error: Фраза не отправлена: символы «^», «_» и «;» в ней недопустимы.";
const char* const kEmpty =
    "error: Фраза не отправлена: в ней нет ничего, кроме управляющих символов.";
const char* const kBlank = "error: Фраза не отправлена: в ней нет ничего, кроме пробелов.";

struct BadLine {
  const char* name;
  std::string line;  // the bytes sent, without the line break
  Lines output;      // what comes back, in order
  Lines records;     // the phrase store's records afterwards (UTF-8, after the header)
  Lines stored;      // what "Base\W2.Dat" holds afterwards
};

void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class BadInput : public ::testing::TestWithParam<BadLine> {
 protected:
  BadInput() {
    temp_.WritePlainLines("Base/Words.Dat", {"Фразы", "КАК ДЕЛА?^Хорошо.;"});
    temp_.WritePlainLines("Base/W1.Dat", {"Не знаю.", "А ты?"});
    temp_.WritePlainLines("Base/W2.Dat", {"Понятно.", "Как дела?"});
    for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat", "Log.Lorvan"}) {
      temp_.WritePlainLines(std::string("Base/") + name, {"Строка."});
    }
  }

  TempFolder temp_;
};

// The first turn ("привет") leaves "Понятно." as the previous reply. The draws: that turn's gate
// and reply row, then gate 1 for the next (no test for long input), then 0 for every draw: each
// later phrase that the store cannot answer gets entry 0 of its reply file and is learned.
TEST_P(BadInput, GetsItsOutcomeAndLeavesTheStoreWellFormed) {
  const BadLine& c = GetParam();
  ConsoleProcess::Options options;
  options.environment = {"BESEDKA_RANDOM_SCRIPT=0,0,1"};
  ConsoleProcess chat(fs::canonical(temp_.path()), options);
  chat.Loaded();
  chat.Send("привет");
  ASSERT_EQ(Lines{"reply: Понятно."}, chat.Collect(1));

  chat.Send(c.line);
  EXPECT_EQ(c.output, chat.Collect(c.output.size()));
  EXPECT_EQ(0, chat.Finish()) << chat.err();

  Lines records = ReadEntriesUtf8(temp_ / "Base/Words.Dat");
  ASSERT_FALSE(records.empty());
  records.erase(records.begin());
  EXPECT_EQ(c.records, records);
  EXPECT_EQ(c.stored, ReadEntriesUtf8(temp_ / "Base/W2.Dat"));
  // Whatever came in, every line of the store is a record.
  PhraseList store;
  store.Load(temp_ / "Base/Words.Dat");
  for (int i = 1; i < store.Count(); ++i) {
    EXPECT_TRUE(ParseRecord(store.Get(i)).has_value()) << Cp1251ToUtf8(store.Get(i));
  }
}

const Lines kKnown = {"КАК ДЕЛА?^Хорошо.;"};
const Lines kReplies = {"Понятно.", "Как дела?"};
Lines With(Lines lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, BadInput,
    ::testing::Values(
        // 255 characters fill the input line; the shown phrase gets its period as the 256th.
        BadLine{.name = "LongestPhrase",
                .line = Repeat("я", 255),
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_" + Repeat("Я", 255) + ".^"}),
                .stored = With(kReplies, {"Я" + Repeat("я", 254) + "."})},
        // What the input line could not hold is cut off, as typing stops at its limit.
        BadLine{.name = "LongerThanTheInputLine",
                .line = Repeat("я", 300),
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_" + Repeat("Я", 255) + ".^"}),
                .stored = With(kReplies, {"Я" + Repeat("я", 254) + "."})},
        // White space alone says nothing: it is not sent, nor learned as a key of blanks.
        BadLine{.name = "OnlySpaces",
                .line = "     ",
                .output = {kBlank},
                .records = kKnown,
                .stored = kReplies},
        BadLine{.name = "OnlyTabsAndSpaces",
                .line = "\t  \t",
                .output = {kBlank},
                .records = kKnown,
                .stored = kReplies},
        // Each character the code page has no byte for becomes "?", as in the window's input
        // line; a phrase that then ends in "?" is a question.
        BadLine{.name = "Emoji",
                .line = "привет 😀",
                .output = {"reply: Не знаю."},
                .records = With(kKnown, {"_ПРИВЕТ ?^"}),
                .stored = With(kReplies, {"Привет ?"})},
        BadLine{.name = "Cjk",
                .line = "你好",
                .output = {"reply: Не знаю."},
                .records = With(kKnown, {"_??^"}),
                .stored = With(kReplies, {"??"})},
        BadLine{.name = "InvalidUtf8",
                .line = "\xFF\xFE да \xC3\x28",
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_?? ДА ?(.^"}),
                .stored = With(kReplies, {"?? да ?(."})},
        BadLine{.name = "ReservedCaret",
                .line = "при^вет",
                .output = {kRefused},
                .records = kKnown,
                .stored = kReplies},
        BadLine{.name = "ReservedUnderscore",
                .line = "при_вет",
                .output = {kRefused},
                .records = kKnown,
                .stored = kReplies},
        BadLine{.name = "ReservedSemicolon",
                .line = "при;вет",
                .output = {kRefused},
                .records = kKnown,
                .stored = kReplies},
        BadLine{.name = "AllThreeReserved",
                .line = "^_;",
                .output = {kRefused},
                .records = kKnown,
                .stored = kReplies},
        // Control bytes are no text: a NUL, the arrow keys' escape sequences (one with a ";"),
        // a tab made a space; a line of nothing else sends nothing.
        BadLine{.name = "NulByte",
                .line = "ра\0з"s,
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_РАЗ.^"}),
                .stored = With(kReplies, {"Раз."})},
        BadLine{.name = "ArrowKeys",
                .line = "Как\x1b[D\x1b[D\x1b[A\x1b[1;5C",
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_КАК.^"}),
                .stored = With(kReplies, {"Как."})},
        BadLine{.name = "Tab",
                .line = "--\tАвтор",
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_-- АВТОР.^"}),
                .stored = With(kReplies, {"-- Автор."})},
        BadLine{.name = "OnlyControlCharacters",
                .line = "\x1b[A\x07\x1b[B",
                .output = {kEmpty},
                .records = kKnown,
                .stored = kReplies},
        // The input line holds one line: a carriage return inside a line is a space, and the
        // phrase is learned whole, never as one record split in two.
        BadLine{.name = "CarriageReturnInsideALine",
                .line = "раз\rдва",
                .output = {"reply: Понятно."},
                .records = With(kKnown, {"_РАЗ ДВА.^"}),
                .stored = With(kReplies, {"Раз два."})}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply file may hold any byte, and a reply goes to the user's terminal: control characters,
// which a terminal would obey as commands, are shown as "�" and never sent raw.
TEST(TerminalOutput, ShowsControlCharactersOfARepliesFileAsReplacementCharacters) {
  TempFolder temp;
  temp.WritePlainLines("Base/Words.Dat", {"Фразы"});
  temp.WritePlainLines("Base/W1.Dat", {"Вопрос?"});
  temp.WriteBytes("Base/W2.Dat", Utf8ToCp1251("\x1B]0;заголовок\x07\x1B[2Jок\x7F\x08!\r\n"));
  for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat", "Log.Lorvan"}) {
    temp.WritePlainLines(std::string("Base/") + name, {"Строка."});
  }
  ConsoleProcess chat(fs::canonical(temp.path()));
  chat.Loaded();
  chat.Send("привет");
  EXPECT_EQ(Lines{"reply: �]0;заголовок��[2Jок��!"}, chat.Collect(1));
  EXPECT_EQ(0, chat.Finish());
}

}  // namespace
}  // namespace besedka::testing
