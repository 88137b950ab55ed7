/*
 * Checks how plain text in code page 1251 is cut into lines, first on byte strings in memory and
 * then on files written to a temporary folder. The table cases compare the result of
 * PlainTextLines byte for byte; the file tests go through ReadPlainTextFile and convert a line to
 * UTF-8 only where it holds Cyrillic. The last two tests pin the failure: a missing path, a folder
 * or a fifo gives a kCannotOpen error that carries the path asked for.
 */
#include "phrasebase/PlainText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "io/FileError.h"
#include "support/ExpectFileError.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;

struct LinesCase {
  const char* name;
  std::string bytes;
  Lines lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class PlainTextLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(PlainTextLinesTest, SplitsAtEveryKindOfBreak) {
  EXPECT_EQ(PlainTextLines(GetParam().bytes), GetParam().lines);
}

// CR LF is one break but LF CR is two, so "a\n\rb" has an empty line in the middle. A final break
// ends the last line and adds none: "\r\n\r\na\r\n\r\n" holds four breaks and gives four lines.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlainTextLinesTest,
    ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"NoBreak", "a b", {"a b"}},
                      LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"LoneLfAndCr", "a\nb\rc", {"a", "b", "c"}},
                      LinesCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      LinesCase{"EmptyLinesKept", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
                      LinesCase{"RtfIsNotRead", "{\\rtf1 a\\par}", {"{\\rtf1 a\\par}"}},
                      LinesCase{"BytesKept",
                                "\xcf\xf0\xe8\xe2\xe5\xf2\x98\xff",
                                {"\xcf\xf0\xe8\xe2\xe5\xf2\x98\xff"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadPlainTextFileTest, ReadsTheFileAsCodePage1251Lines) {
  testing::TempFolder folder;
  folder.WritePlainLines("ReadMe.Txt", {"История версий", "", "1.0 (май 2003)"});
  const Lines lines = ReadPlainTextFile(folder / "ReadMe.Txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Cp1251ToUtf8(lines[0]), "История версий");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(Cp1251ToUtf8(lines[2]), "1.0 (май 2003)");
}

TEST(ReadPlainTextFileTest, ReadsAFileLargerThanOneChunk) {
  testing::TempFolder folder;
  const std::string line(1000, 'x');
  std::string bytes;
  // Each line takes 1002 bytes with its break, 200,400 in all, so a break lost or doubled where
  // one read ends and the next begins would change the count of 200.
  for (int i = 0; i < 200; ++i) bytes += line + "\r\n";
  folder.WriteBytes("big.txt", bytes);
  const Lines lines = ReadPlainTextFile(folder / "big.txt");
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front(), line);
  EXPECT_EQ(lines.back(), line);
}

TEST(ReadPlainTextFileTest, AMissingFileCannotBeOpened) {
  testing::TempFolder folder;
  const auto path = folder / "ReadMe.Txt";
  EXPECT_FILE_ERROR(ReadPlainTextFile(path), kCannotOpen, path);
}

TEST(ReadPlainTextFileTest, AFolderOrAFifoCannotBeOpened) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder / "folder");
  // Nothing opens this fifo for writing, so a plain blocking open for reading would wait forever
  // and hang the test.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  for (const char* name : {"folder", "fifo"}) {
    const auto path = folder / name;
    EXPECT_FILE_ERROR(ReadPlainTextFile(path), kCannotOpen, path);
  }
}

}  // namespace
}  // namespace besedka
