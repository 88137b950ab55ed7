#include "phrasebase/ChunkedRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/FileStamp.h"
#include "phrasebase/StorageForm.h"
#include "support/ExpectFileError.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Entries = std::vector<std::string>;

// Entries as learning leaves them, Russian text included, written in the program's own form.
Entries LearnedEntries(int count) {
  Entries entries{Utf8ToCp1251("ПРИВЕТ^Здравствуй;")};
  for (int i = 0; i < count; ++i) {
    entries.push_back(std::string(static_cast<std::size_t>(i % 4), '_') +
                      Utf8ToCp1251("КАК ДЕЛА ") + std::to_string(i) + "^" +
                      (i % 3 == 0 ? "" : Utf8ToCp1251("Хорошо {}\\;")));
  }
  return entries;
}

struct FileCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class ChunkedReadTest : public ::testing::TestWithParam<FileCase> {};

// Whatever the stretches and the threads, the entries and the verdict on the file's end are the
// one reader's; so are the keys the index is built from.
TEST_P(ChunkedReadTest, ReadsAsOneReaderDoes) {
  const std::string& bytes = GetParam().bytes;
  StorageFormReader one;
  one.Feed(bytes);
  const Entries want = one.Finish();
  for (const std::size_t stretch : {1, 2, 3, 5, 8, 13, 64, 1000}) {
    for (const unsigned threads : {2u, 3u}) {
      const ChunkedRead read =
          ReadStorageFormBytes(bytes, {.stretch_bytes = stretch, .threads = threads});
      const std::string at =
          "stretches of " + std::to_string(stretch) + " on " + std::to_string(threads) + " threads";
      ASSERT_EQ(read.entries, want) << at;
      EXPECT_EQ(read.whole, one.Whole()) << at;
      ASSERT_EQ(read.keys.size(), want.size()) << at;
      for (std::size_t i = 0; i < want.size(); ++i) {
        const StoreIndex::LineKeys keys = StoreIndex::KeysOf(want[i]);
        EXPECT_EQ(read.keys[i].whole_hash, keys.whole_hash) << at << " line " << i;
        EXPECT_EQ(read.keys[i].caret, keys.caret) << at << " line " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChunkedReadTest,
    ::testing::Values(
        FileCase{"OurOwnForm", WriteStorageForm(LearnedEntries(40))}, FileCase{"Empty", ""},
        FileCase{"OnlyLineFeeds", "\n\n\r\n\n"},
        FileCase{"PlainTextOfEveryBreak", "a\r\nb\nc\rd\n\ne\r\n\r\nf"},
        FileCase{"ByteOrderMarkAndSpaceBeforeRtf",
                 "\xEF\xBB\xBF \r\n{\\rtf1\\ansi one\\par\r\ntwo\\par\r\n}"},
        // Another program's file: paragraphs broken across the source's lines, formatting groups
        // open over a line feed, a skipped destination over several.
        FileCase{
            "ParagraphsAndGroupsAcrossLines",
            "{\\rtf1\\ansi\r\nfirst\r\n half\\par\r\n{\\b bold\r\nstill}\\par\r\n"
            "{\\*\\generator a\r\nb\r\nc;}after\\par\r\n{\\info{\\title x\r\n}}tail\\par\r\n}"},
        FileCase{"UnicodeFallbackAfterALineFeed",
                 "{\\rtf1\\uc2 a\\u1071\r\n??b\\par\r\n\\u55357\\u56832 c\\par\r\n}"},
        FileCase{"BinaryDataOverLineFeeds", "{\\rtf1 x\\bin6 {\r\n}\r\n y\\par\r\nz\\par\r\n}"},
        FileCase{"TextAfterTheDocumentEnds", "{\\rtf1 a\\par\r\n}\r\nb\\par\r\n{c\\par\r\n}\r\n"},
        FileCase{"CutShort", "{\\rtf1 a\\par\r\nb\\par\r\n{\\b c\r\n"},
        FileCase{"ExtraClosingBraceEarly", "{\\rtf1 a\\par\r\n}}\r\nb\\par\r\n"},
        FileCase{"LineFeedsOnlyInsideOneEntry", "{\\rtf1 a\\'0d\\'0a\r\nb\\par}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file is read from the file system with its stamp; large enough for stretches, and not.
TEST(ChunkedReadFileTest, ReadsTheFileWithTheStampOfTheOpenedFile) {
  const testing::TempFolder folder;
  const Entries entries = LearnedEntries(300);
  folder.WriteBytes("Words.Dat", WriteStorageForm(entries));
  const std::filesystem::path path = folder / "Words.Dat";
  for (const std::size_t stretch : {std::size_t{512}, std::size_t{1} << 30}) {
    const ChunkedRead read = ReadStorageFormFile(path, Entries{"old", "lines"},
                                                 {.stretch_bytes = stretch, .threads = 4});
    EXPECT_EQ(read.entries, entries) << stretch;
    EXPECT_TRUE(read.whole);
    EXPECT_EQ(read.stamp, *StampOf(path));
    // Keys come with a read in stretches only; otherwise the index is built from the lines.
    EXPECT_EQ(read.keys.size(), stretch == 512 ? entries.size() : 0u);
  }
}

TEST(ChunkedReadFileTest, AMissingFileIsAFailureNamingIt) {
  const testing::TempFolder folder;
  EXPECT_FILE_ERROR(ReadStorageFormFile(folder / "Words.Dat", {}, {.stretch_bytes = 1}),
                    kCannotOpen, folder / "Words.Dat");
}

}  // namespace
}  // namespace besedka
