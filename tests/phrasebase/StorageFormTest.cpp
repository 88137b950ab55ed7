/*
 * Checks reading and writing lists of entries in storage form, where the bytes are either plain
 * text or RTF and the entries come out in code page 1251. Reading is tested on whole strings with
 * ReadStorageForm and in pieces with StorageFormReader, which takes bytes through Feed, returns
 * the entries from Finish and is then asked by Whole whether the input was complete. The TextCase
 * tables share the tests of ReadTest, so each case is read both whole and cut at every place.
 * Writing is checked by the bytes produced and by reading them back, and the last tests feed
 * malformed or very deeply nested input.
 */
#include "phrasebase/StorageForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using Entries = std::vector<std::string>;

// Test texts are written in UTF-8; the storage form holds code page 1251.
Entries Cp1251(std::initializer_list<std::string_view> utf8) {
  Entries out;
  for (auto line : utf8) out.push_back(Utf8ToCp1251(line));
  return out;
}

// ---- The same entries from every form
// ------------------------------------------------------------

const Entries& Greeting() {
  // The three entries cover a record with answers, an empty entry and a tab inside text. The list
  // is built on the first call and shared by reference after that.
  static const Entries entries = Cp1251({"ПРИВЕТ.^Здравствуй.;Как дела?;", "", "Мир\tвам"});
  return entries;
}

struct FormCase {
  const char* name;
  std::string bytes;
};

class SameEntriesTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(SameEntriesTest, GivesTheGreeting) {
  EXPECT_EQ(ReadStorageForm(GetParam().bytes), Greeting());
}

// Joins the greeting with the given break. With final_break false the last entry ends at the end
// of the bytes, which must read the same, because a final break adds no entry.
std::string Plain(std::string_view line_end, bool final_break) {
  std::string out;
  for (std::size_t i = 0; i < Greeting().size(); ++i) {
    out += Greeting()[i];
    if (i + 1 < Greeting().size() || final_break) out += line_end;
  }
  return out;
}

// What the Windows rich edit control saves: code page bytes as \'hh, a NUL after the document.
const std::string kRichEdit =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 MS Sans "
    "Serif;}}\r\n"
    "\\viewkind4\\uc1\\pard\\f0\\fs16 "
    "\\'cf\\'d0\\'c8\\'c2\\'c5\\'d2.^\\'c7\\'e4\\'f0\\'e0\\'e2\\'f1"
    "\\'f2\\'e2\\'f3\\'e9.;\\'ca\\'e0\\'ea \\'e4\\'e5\\'eb\\'e0?;\\par\r\n"
    "\\par\r\n"
    "\\'cc\\'e8\\'f0\\tab\\'e2\\'e0\\'EC\\par\r\n"
    "}\r\n" +
    std::string(1, '\0');

// WordPad: colour table, generator destination, a font switch and bold inside a paragraph,
// upper-case hex, a paragraph mark split from its text by a source line break.
const std::string kWordPad =
    "{\\rtf1\\ansi\\ansicpg1251\\deff0\\nouicompat\\deflang1049{\\fonttbl{\\f0\\fswiss\\fprq2"
    "\\fcharset204 Calibri;}{\\f1\\fnil\\fcharset0 Calibri;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang1049\\'CF\\'D0\\'C8\\'C2\\'C5\\'D2.^{\\b\\'c7"
    "\\'e4\\'f0\\'e0\\'e2\\'f1\\'f2\\'e2\\'f3\\'e9}.;\\cf1\\'ca\\'e0\\'ea \\'e4\\'e5\\'eb\\'e0?;"
    "\\cf0\r\n\\par\r\n"
    "\\par\r\n"
    "\\pard\\plain\\f1\\lang9\\u1052?\\u1080?\\u1088?\\tab\\'e2\\'e0\\'ec\\par\r\n"
    "}\r\n";

// LibreOffice Writer: \uN with a \'3f fallback, style and page tables, {\*\...} destinations,
// the text in nested groups, the paragraph mark after a group, the last paragraph left open.
const std::string kLibreOffice =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\froman\\fprq2\\fcharset0 "
    "Liberation Serif{\\*\\falt Times New Roman};}}\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
    "{\\stylesheet{\\s0\\snext0\\dbch\\af7\\loch\\f3\\fs24\\lang1049 Normal;}\n"
    "{\\s15\\sbasedon0\\snext16\\ql\\keepn\\loch\\f4\\fs28 Heading;}\n"
    "}{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
    "{\\info{\\title Phrases}{\\creatim\\yr2024\\mo3\\dy1\\hr10\\min5}}{\\*\\userprops}"
    "\\deftab709\n\\viewscale100\n"
    "{\\*\\pgdsctbl\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pgdscnxt0 Default Page Style;}}\n"
    "\\formshade\\paperh16838\\paperw11906\\sectd\\sbknone\\pgndec\n"
    "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s0\\hich\\af3\\loch\\f3\\fs24\\lang1049{"
    "\\loch\n"
    "\\u1055\\'3f\\u1056\\'3f\\u1048\\'3f\\u1042\\'3f\\u1045\\'3f\\u1058\\'3f.^\\u1047\\'3f\\u1076"
    "\\'3f\\u1088\\'3f\\u1072\\'3f\\u1074\\'3f\\u1089\\'3f\\u1090\\'3f\\u1074\\'3f\\u1091\\'3f"
    "\\u1081\\'3f.;{\\b \\uc2 \\u1050\\'3f\\'3f}\\u1072\\'3f\\u1082\\'3f \\u1076\\'3f\\u1077"
    "\\'3f\\u1083\\'3f\\u1072\\'3f?;}\n"
    "\\par \\pard\\plain \\s0\\loch\\f3\\fs24\n"
    "\\par \\pard\\plain \\s0{\\loch\n"
    "\\u1052\\'3f\\u1080\\'3f\\u1088\\'3f\\tab \\u1074\\'3f\\u1072\\'3f\\u1084\\'3f}}";

// Plain text with each kind of break, the RTF of three editors and the writer's own output must
// all give the same three entries. In the last case a byte order mark and a blank line stand
// before the RTF opening; it is still recognised, and neither of them becomes text.
INSTANTIATE_TEST_SUITE_P(
    Forms, SameEntriesTest,
    ::testing::Values(
        FormCase{"PlainCrLf", Plain("\r\n", true)},
        FormCase{"PlainCrLfNoFinalBreak", Plain("\r\n", false)},
        FormCase{"PlainLf", Plain("\n", true)}, FormCase{"PlainCr", Plain("\r", true)},
        FormCase{"Own", WriteStorageForm(Greeting())}, FormCase{"RichEdit", kRichEdit},
        FormCase{"WordPad", kWordPad}, FormCase{"LibreOffice", kLibreOffice},
        FormCase{"OwnAfterBomAndBlankLines", "\xEF\xBB\xBF \r\n" + WriteStorageForm(Greeting())}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that LibreOffice Writer saved as RTF, unchanged.
TEST(StorageFormTest, ReadsWhatLibreOfficeWriterSaved) {
  std::ifstream in(testing::SourceDir() / "tests/phrasebase/fixtures/libreoffice-writer.rtf",
                   std::ios::binary);
  // The empty braces make a default iterator, which marks the end of the stream, so this reads the
  // whole file.
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // A fixture that could not be opened yields no bytes; stopping here shows that more plainly than
  // a mismatch of entries would.
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(ReadStorageForm(bytes),
            Cp1251({"ПРИВЕТ.^Здравствуй.;Как дела?;", "",
                    "Ёлка, ёж — «кавычки» № 5 {скобки} \\ слеш", "Мир\tвам"}));
}

// ---- Plain text --------------------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string bytes;
  Entries entries;
};

// GoogleTest finds these overloads by the argument's type, so a failure shows the case name and
// not a dump of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ReadTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReadTest, GivesTheEntries) {
  EXPECT_EQ(ReadStorageForm(GetParam().bytes), GetParam().entries);
}

// A file is read in pieces of whatever size the reads return: the entries do not depend on
// where the pieces end.
TEST_P(ReadTest, GivesTheSameEntriesFromAnyPieces) {
  const std::string_view bytes = GetParam().bytes;
  // The cut runs from 0 to the full size, so the first or the second piece may be empty, and an
  // empty piece must change nothing. Each cut needs a new reader, since a reader carries its state
  // from one piece to the next.
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    StorageFormReader reader;
    reader.Feed(bytes.substr(0, cut));
    reader.Feed(bytes.substr(cut));
    EXPECT_EQ(reader.Finish(), GetParam().entries) << "cut at " << cut;
  }
  // Small pieces split one escape over several calls: with a size of 1, the four bytes of "\'e0"
  // arrive in four calls. For empty input the loop feeds nothing, and Finish must still return no
  // entries.
  for (std::size_t size = 1; size <= 5; ++size) {
    StorageFormReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += size) reader.Feed(bytes.substr(at, size));
    EXPECT_EQ(reader.Finish(), GetParam().entries) << "pieces of " << size;
  }
}

// No bytes give no entries, but a single break gives one empty entry. The case with NUL bytes
// passes its length of 6, because a string made from the bare literal would end at the first NUL.
// The last two cases show that text counts as RTF only if it opens with "{\rtf": the same words
// after an "x", or a brace followed by another control word, stay plain text with their braces.
INSTANTIATE_TEST_SUITE_P(
    PlainText, ReadTest,
    ::testing::Values(TextCase{"Empty", "", {}}, TextCase{"OneBreak", "\r\n", {""}},
                      TextCase{"FinalCrLfAddsNoEntry", "a\r\nb\r\n", {"a", "b"}},
                      TextCase{"BlankLinesInside", "a\r\n\r\n\nb", {"a", "", "", "b"}},
                      TextCase{"TwoFinalBreaksGiveOneEmptyEntry", "a\r\n\r\n", {"a", ""}},
                      TextCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      TextCase{"NulBytesAreText",
                               std::string("a\0b\r\n\0", 6),
                               {std::string("a\0b", 3), std::string(1, '\0')}},
                      TextCase{"RtfOnlyAtTheStart", "x{\\rtf1 a}", {"x{\\rtf1 a}"}},
                      TextCase{"BraceWithoutRtf", "{\\b a}\r\n", {"{\\b a}"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- RTF details -------------------------------------------------------------------------------

std::string Rtf(std::string_view body) {
  // The space after 1251 ends the control word and is not text. Without it, a body that begins
  // with a digit would be read as part of the number.
  return "{\\rtf1\\ansi\\ansicpg1251 " + std::string(body) + "}";
}

INSTANTIATE_TEST_SUITE_P(
    Rtf, ReadTest,
    ::testing::Values(
        TextCase{"Empty", Rtf(""), {}},
        TextCase{"LastParagraphWithoutMark", Rtf("a\\par b"), {"a", "b"}},
        TextCase{"EmptyParagraphs", Rtf("\\par\\par a\\par"), {"", "", "a"}},
        TextCase{"SourceLineBreaksAreNotText", Rtf("a\r\nb\nc\r\\par"), {"abc"}},
        TextCase{"BackslashBeforeLineBreakIsParagraph", Rtf("a\\\nb\\\r\n"), {"a", "b"}},
        TextCase{"LineBreakEndsEntry", Rtf("a\\line b\\par"), {"a", "b"}},
        TextCase{"Escapes", Rtf("\\\\\\{\\}\\par"), {"\\{}"}},
        TextCase{"DelimiterSpaceIsEaten", Rtf("\\b  a\\b0 b\\par"), {" ab"}},
        TextCase{"HexAnyCase", Rtf("\\'e0\\'E0\\'00\\'0d\\par"), {std::string("\xE0\xE0\0\r", 4)}},
        TextCase{
            "BrokenHexKeepsWhatIsThere", Rtf("\\'e\\par\\'zz"), {std::string(1, '\x0E'), "zz"}},
        TextCase{"Specials",
                 Rtf("\\tab\\~\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet"),
                 {"\t\xA0\x97\x96\x91\x92\x93\x94\x95"}},
        TextCase{"OptionalHyphenAndUnknownSymbolsDropped", Rtf("a\\-b\\|c\\:d"), {"abcd"}},
        TextCase{"UnicodeInCodePage", Rtf("\\u1071?\\u1105?\\u8470?\\u171?"), {"\xDF\xB8\xB9\xAB"}},
        TextCase{"UnicodeOutsideCodePage", Rtf("\\u233?\\u20013?"), {"??"}},
        TextCase{"UnicodeNegative", Rtf("\\u-3913?a"), {"?a"}},
        TextCase{"UnicodeSurrogatePairIsOneCharacter", Rtf("\\u-10179?\\u-8704?a"), {"?a"}},
        TextCase{"UcZeroHasNoFallback",
                 Rtf("\\uc0\\u1071 a"),
                 {"\xDF"
                  "a"}},
        TextCase{"UcTwoSkipsTwo",
                 Rtf("\\uc2\\u1071\\'3f\\'3fa"),
                 {"\xDF"
                  "a"}},
        TextCase{"UcIsRestoredAtGroupEnd",
                 Rtf("{\\uc2 \\u1071??}\\u1071?a"),
                 {"\xDF\xDF"
                  "a"}},
        TextCase{"FallbackEndsAtGroupEnd",
                 Rtf("{\\uc3 \\u1071?}a"),
                 {"\xDF"
                  "a"}},
        TextCase{"FallbackCountsEscapedSymbol",
                 Rtf("\\u1071\\{a"),
                 {"\xDF"
                  "a"}},
        TextCase{"TablesAndInfoSkipped",
                 Rtf("{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1;}{\\stylesheet{\\s1 X;}}"
                     "{\\info{\\author Me}}a"),
                 {"a"}},
        TextCase{"IgnorableDestinationsSkipped",
                 Rtf("{\\*\\unknownword text}{\\*\\bkmkstart x}a"),
                 {"a"}},
        TextCase{"HeadersFootnotesPicturesSkipped",
                 Rtf("{\\header h\\par}{\\footer f}{\\footnote n}{\\pict\\pngblip 89504e47}a"),
                 {"a"}},
        TextCase{"ShapesSkipped",
                 Rtf("{\\shp{\\*\\shpinst{\\sp{\\sn x}{\\sv y}}}{\\shprslt z}}a"),
                 {"a"}},
        TextCase{
            "TableCellsAreTabsRowsAreEntries", Rtf("a\\cell b\\cell\\row c\\par"), {"a\tb\t", "c"}},
        TextCase{"BinaryDataMayHoldBraces", Rtf("{\\pict\\bin5 }}{\\x}a\\par"), {"a"}},
        TextCase{"FieldResultKeptInstructionSkipped",
                 Rtf("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}\\par"),
                 {"link"}},
        TextCase{"BulletNumberTextSkipped", Rtf("{\\pntext\\f1\\'b7\\tab}a\\par"), {"a"}},
        TextCase{"TextAfterFinalBraceIgnored", Rtf("a\\par") + "\r\n\0trailing{\\rtf1 b}", {"a"}},
        TextCase{"UnclosedDocument", "{\\rtf1 a\\par b", {"a", "b"}},
        TextCase{"ExtraClosingBraceEndsDocument", "{\\rtf1 a}}b\\par}", {"a"}},
        TextCase{"UnclosedGroups", "{\\rtf1 {{{a\\par{b", {"a", "b"}},
        TextCase{"BackslashAtEnd", "{\\rtf1 a\\", {"a"}},
        TextCase{
            "HugeNumbersSaturate",
            Rtf("\\fs99999999999999999999999 a\\u99999999999999999999?b\\uc999999999999 \\u-1xyz"),
            {"a?b?"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Line breaks are where the reader may cut the pieces it parses: what must not be cut there.
INSTANTIATE_TEST_SUITE_P(
    AcrossLineBreaks, ReadTest,
    ::testing::Values(
        TextCase{"BinaryDataHoldsLineBreaks", Rtf("a\\bin6 }\r\n{\\x b\\par\r\nc"), {"a b", "c"}},
        TextCase{"HexEscapesBetweenBreaks",
                 "{\\rtf1 \\'e0\r\n\\'e1\\par\r\n\\'e2}",
                 {"\xE0\xE1", "\xE2"}},
        TextCase{"ControlWordsEndAtBreaks", Rtf("\\b\r\na\\b0\r\n b\\par"), {"a b"}},
        TextCase{"UnicodeFallbackAfterBreak",
                 Rtf("\\u1071\r\n?a"),
                 {"\xDF"
                  "a"}},
        TextCase{"DocumentEndsBeforeLaterLines", "{\\rtf1 a}\r\n{\\rtf1 b}\r\n", {"a"}},
        TextCase{
            "BomAndBlankLinesBeforeRtf", "\xEF\xBB\xBF\r\n \r\n{\\rtf1 a\\par\r\nb}", {"a", "b"}},
        TextCase{"BomAloneIsText", "\xEF\xBB\xBF", {"\xEF\xBB\xBF"}},
        TextCase{"ShortOfTheRtfOpeningIsText", " {\\rt", {" {\\rt"}},
        TextCase{"PlainCrLfNeverSplit", "a\r\nb\r\n\r\nc\r\n", {"a", "b", "", "c"}},
        TextCase{"PlainLoneCarriageReturns", "a\rb\r\rc", {"a", "b", "", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Writing -----------------------------------------------------------------------------------

TEST(WriteStorageFormTest, DeclaresCodePage1251AndEscapesAsRtfRequires) {
  // The expected bytes follow from the input: the two Cyrillic letters are 0xC4 and 0xE0 and
  // become \'c4 and \'e0, the tab becomes \'09, and braces and the backslash get a backslash in
  // front. Each entry ends with \par and a line break, so the empty second entry is a \par on its
  // own before the closing brace.
  const std::string rtf = WriteStorageForm({Utf8ToCp1251("Да\t{x}\\"), ""});
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\\fcharset204"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find(" \\'c4\\'e0\\'09\\{x\\}\\\\\\par\r\n\\par\r\n}"), std::string::npos) << rtf;
  for (const char c : rtf) {
    // A plain char may be signed, and bytes above 0x7F would then be negative; the cast makes the
    // range test below work on 0 to 255.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE((byte >= 0x20 && byte < 0x80) || c == '\r' || c == '\n') << static_cast<int>(byte);
  }
}

// Written in pieces through one buffer, the bytes are those of the whole, also for entries far
// larger than the buffer.
TEST(WriteStorageFormTest, PiecesJoinToTheWholeFile) {
  // The first entry is 3,145,728 bytes that each turn into a four-character escape, about 12 MiB
  // of output, while the 700,000 letters are written as they are. Together they cover both the
  // escaping and the copying path at a large size.
  const Entries entries{std::string(3u << 20, '\xE0'), "a{b}", std::string(700000, 'x'), ""};
  std::string joined;
  std::size_t pieces = 0;
  WriteStorageForm(entries, [&](std::string_view piece) {
    // The piece is copied during the call, because a view into the writer's buffer need not stay
    // valid once the callback returns.
    joined.append(piece);
    ++pieces;
  });
  EXPECT_EQ(joined, WriteStorageForm(entries));
  // A single call with the whole output would also pass the comparison above, so the number of
  // pieces is checked separately.
  EXPECT_GT(pieces, 3u);
  EXPECT_EQ(ReadStorageForm(joined), entries);
}

// An empty list has to stay distinct from a list with one empty entry.
TEST(WriteStorageFormTest, EmptyListReadsBackEmpty) {
  EXPECT_EQ(ReadStorageForm(WriteStorageForm({})), Entries{});
}

TEST(WriteStorageFormTest, EveryByteValueRoundTrips) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    // CR and LF are left out, so the string holds the other 254 values and no entry here contains
    // a line break byte.
    if (byte != '\r' && byte != '\n') all.push_back(static_cast<char>(byte));
  }
  Entries entries{all, ""};
  // Each byte also alone, and at the start of an entry, where it follows the paragraph mark.
  for (const char c : all) entries.push_back(std::string(1, c) + "7");
  // Text must not be absorbed by the control word before it: directly after \par, "-5" would be
  // read as its number, and the first space of the next entry would be taken as its delimiter.
  entries.push_back("-5 starts like a parameter");
  entries.push_back(" leading and trailing spaces ");
  EXPECT_EQ(ReadStorageForm(WriteStorageForm(entries)), entries);
}

// Runs of bytes that need no escaping are copied eight at a time: a byte that does need it, at
// any place of such a run, is still escaped.
TEST(WriteStorageFormTest, EscapesInsideLongPlainRunsRoundTrip) {
  Entries entries;
  for (const char c : std::string("\\{}\x1F\x80\xFF\x7F\t")) {
    // Seventeen bytes are two runs of eight and one byte more, so the special byte stands at each
    // place of a run and also in the remainder. Eight such bytes at 17 places make 136 entries.
    for (std::size_t at = 0; at < 17; ++at) {
      std::string entry(17, '_');
      entry[at] = c;
      entries.push_back(entry);
    }
  }
  const std::string rtf = WriteStorageForm(entries);
  EXPECT_EQ(ReadStorageForm(rtf), entries);
  // These two look at the written bytes themselves: 0xFF at the last of the 17 places, then "{" at
  // the first, each with sixteen untouched underscores beside it.
  EXPECT_NE(rtf.find("________________\\'ff\\par"), std::string::npos);
  EXPECT_NE(rtf.find("\\{________________\\par"), std::string::npos);
}

TEST(WriteStorageFormTest, LargeEntryRoundTrips) {
  // Fills 10 MiB with pseudo-random bytes without CR and LF. The fixed seed gives the same data on
  // each run, and unsigned overflow simply wraps, which the generator relies on.
  std::string big;
  big.reserve(10u << 20);
  std::uint32_t seed = 1;
  while (big.size() < (10u << 20)) {
    seed = seed * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of a generator that wraps at a power of two
    // repeat after short periods.
    const auto byte = static_cast<char>(seed >> 24);
    if (byte != '\r' && byte != '\n') big.push_back(byte);
  }
  // The small entries on both sides show that the large one neither loses its borders nor spills
  // into its neighbours.
  const Entries entries{"before", big, "after"};
  EXPECT_EQ(ReadStorageForm(WriteStorageForm(entries)), entries);
}

// ---- Whether a file ended where its form ends -------------------------------------------------

TEST(StorageFormWholeTest, TellsAFileCutShortFromAWholeOne) {
  // The written form ends with "}" and a CR LF. Cutting 2 bytes therefore removes only the break,
  // and cutting 3 removes the closing brace as well.
  const std::string written = WriteStorageForm(Cp1251({"ПРИВЕТ.^Здравствуй.;", "{скобки}"}));
  struct Case {
    const char* name;
    std::string bytes;
    // For RTF this is true once the brace that closes the document has been read. Plain text has
    // no closing mark, so it counts as whole wherever it stops, even when it is empty.
    bool whole;
  };
  const Case cases[] = {
      {"as written", written, true},
      {"without the line break after the last brace", written.substr(0, written.size() - 2), true},
      {"without the closing brace", written.substr(0, written.size() - 3), false},
      {"cut in the middle", written.substr(0, written.size() / 2), false},
      {"an escaped brace is no closing one", "{\\rtf1 a\\}", false},
      {"only the opening", "{\\rtf", false},
      {"plain text", "строка\r\nещё", true},
      {"empty", "", true},
  };
  for (const Case& c : cases) {
    // Fed in pieces of 7 bytes, as a file read piece by piece is.
    StorageFormReader reader;
    for (std::size_t at = 0; at < c.bytes.size(); at += 7) {
      reader.Feed(std::string_view(c.bytes).substr(at, 7));
    }
    // The entries are not needed, but the input has to be finished before Whole is asked.
    reader.Finish();
    EXPECT_EQ(c.whole, reader.Whole()) << c.name;
  }
}

// ---- Malformed input ---------------------------------------------------------------------------

TEST(MalformedStorageFormTest, MillionNestedBracesDoNotOverflow) {
  // With a million open groups, a reader that called itself once for each group would be likely to
  // exhaust the stack.
  const std::size_t depth = 1'000'000;
  const std::string open(depth, '{');
  const std::string close(depth, '}');
  // The closing braces match the million opened ones, so "b" still belongs to the document and
  // becomes a second entry.
  EXPECT_EQ(ReadStorageForm("{\\rtf1 " + open + "a\\par" + close + "b}"), (Entries{"a", "b"}));
  EXPECT_EQ(ReadStorageForm("{\\rtf1 " + open + "a"), (Entries{"a"}));
  // Alternating states cannot share saved runs: still no recursion.
  std::string alternating = "{\\rtf1 ";
  for (std::size_t i = 0; i < depth / 2; ++i) alternating += (i % 2 ? "{\\uc1 " : "{\\uc2 ");
  EXPECT_EQ(ReadStorageForm(alternating + "z"), (Entries{"z"}));
}

TEST(MalformedStorageFormTest, GarbageGivesSomeEntries) {
  std::uint32_t seed = 7;
  // The seed is captured by reference, so each call continues the sequence; starting from a fixed
  // value, a failing round can be repeated exactly.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<char>(seed >> 24);
  };
  // Bytes drawn mostly from RTF's own syntax, so the reader's paths are all taken.
  const std::string_view alphabet = "{}\\'*uc0123456789-abinparlinetab \r\n?\xE0\0";
  for (int round = 0; round < 200; ++round) {
    // Odd rounds begin with an RTF opening and even ones do not, while the first two rounds of
    // every four draw from the alphabet and the other two use any byte. This gives all four
    // combinations, 50 rounds each.
    std::string garbage = round % 2 ? "{\\rtf1" : "";
    for (int i = 0; i < 2000; ++i) {
      const auto c = next();
      // The cast keeps the index from going negative for bytes above 0x7F where char is signed.
      garbage.push_back(round % 4 < 2 ? alphabet[static_cast<unsigned char>(c) % alphabet.size()]
                                      : c);
    }
    const Entries entries = ReadStorageForm(garbage);
    std::size_t total = 0;
    for (const auto& entry : entries) total += entry.size();
    // Random input has no known entries to compare with, so the test sets a bound: the text that
    // comes out may not be longer than the bytes that went in.
    EXPECT_LE(total, garbage.size());
  }
}

}  // namespace
}  // namespace besedka
