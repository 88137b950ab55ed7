// The files handed to the phrase store tool, each case with a small fixture: a file in code page
// 1251, a file laid out with tabs and wrapping, a binary file, a file of hostile control bytes,
// both exports imported without --format, a store holding tabs through tsv and back, the capped
// list of bad lines, control characters found and mended by check, and a dialogue too long.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "phrasebase/PhraseList.h"
#include "phrasebase/StorageForm.h"
#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "text/Cp1251.h"
#include "ui/console/DrawScript.h"
#include "ui/console/tool/BaseTool.h"
#include "ui/console/tool/Train.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

fs::path Fixture(const char* name) {
  return fs::path(BESEDKA_SOURCE_DIR) / "tests/console/fixtures" / name;
}

class ToolInputTest : public testing::BaseFolderTest<> {
 protected:
  ToolInputTest() {
    Write("Words.Dat", {"Запас"});
    Write("W1.Dat", {"Не знаю."});
    Write("W2.Dat", {"Понятно."});
    for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat"}) {
      Write(name, {"Строка."});
    }
  }

  Result Base(std::vector<std::string> args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return RunBase(WorkFolder(temp_.path()), views, out, err);
    });
  }
  Result Train(TrainOptions options) {
    DrawScript zeros({});
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return besedka::Train(WorkFolder(temp_.path()), options, zeros, out, err);
    });
  }
  bool HasRecord(const std::string& record) const {
    for (const auto& entry : Read("Words.Dat")) {
      if (entry == record) return true;
    }
    return false;
  }
};

TEST_F(ToolInputTest, TrainReadsACodePage1251FileAndSaysSo) {
  const Result result = Train({.file = Fixture("cp1251.txt")});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_TRUE(
      result.out.starts_with("Trained on " + Fixture("cp1251.txt").string() +
                             " (3 lines read as code page 1251): 3 lines, 3 turns, 1 dialogue.\n"))
      << result.out;
  EXPECT_TRUE(HasRecord("_ХОРОШО, СПАСИБО.^"))
      << testing::ReadEntriesUtf8(temp_ / "Base/Words.Dat")[1];

  // Told it is UTF-8, the tool takes each byte that is not as a "?".
  Write("Words.Dat", {"Запас"});
  const Result forced = Train({.file = Fixture("cp1251.txt"), .encoding = InputEncoding::kUtf8});
  ASSERT_EQ(0, forced.status) << forced.err;
  EXPECT_EQ(std::string::npos, forced.out.find("code page 1251"));
  EXPECT_TRUE(HasRecord("_??????, ???????.^"));
}

TEST_F(ToolInputTest, ImportReadsACodePage1251FileAndSaysSo) {
  temp_.WriteBytes("export.txt", Utf8ToCp1251("Запас\nПРИВЕТ.^Здравствуй.;\n"));
  const Result result = Base({"import", (temp_ / "export.txt").string()});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ(
      "Imported 1 record from " + (temp_ / "export.txt").string() +
          " (2 lines read as code page 1251) into Base/Words.Dat; the store as it was is kept as "
          "Base/Words.Dat.bak.\n",
      result.out);
  EXPECT_EQ((Lines{"Запас", "ПРИВЕТ.^Здравствуй.;"}), Read("Words.Dat"));
}

// Indentation and wrapping are layout: the author line comes back without its tabs, and the
// wrapped line without the space it ended in («Нравственную пустыню. .» before).
TEST_F(ToolInputTest, TrainTakesEachLineWithoutTheWhiteSpaceAroundIt) {
  const Result result = Train({.file = Fixture("tabs.txt")});
  ASSERT_EQ(0, result.status) << result.err;
  // ("Человек" is a human topic: that line is answered and not learned.)
  EXPECT_EQ(
      (Lines{"Запас", "_-- ПОСЛОВИЦА.^", "__НРАВСТВЕННУЮ ПУСТЫНЮ.^", "___-- НЕИЗВЕСТНЫЙ АВТОР.^"}),
      Read("Words.Dat"));
  for (const std::string& entry : Read("Words.Dat")) {
    EXPECT_EQ(std::string::npos, entry.find('\t')) << entry;
    EXPECT_EQ(std::string::npos, entry.find(" .")) << entry;
  }
  // The tsv export takes the store as it is.
  EXPECT_EQ(0, Base({"export", "--format", "tsv"}).status);
}

TEST_F(ToolInputTest, ABinaryFileIsRefusedInOneLineAndNothingIsWritten) {
  const std::string before = Bytes("Words.Dat");
  const std::string expected = "besedka: " + Fixture("binary.bin").string() +
                               " line 3 holds a NUL byte: it is a binary file, not text; nothing "
                               "was written.\n";
  const Result trained = Train({.file = Fixture("binary.bin")});
  EXPECT_EQ(1, trained.status);
  EXPECT_EQ(expected, trained.err);
  EXPECT_EQ("", trained.out);
  const Result imported = Base({"import", Fixture("binary.bin").string()});
  EXPECT_EQ(1, imported.status);
  EXPECT_EQ(expected, imported.err);
  EXPECT_EQ(before, Bytes("Words.Dat"));
  EXPECT_FALSE(fs::exists(temp_ / "Base/Words.Dat.bak"));
}

// Arrow and function keys, tabs, a carriage return and every other kind of control byte: the
// intake takes them all out, so the store's own refusal is never met.
TEST_F(ToolInputTest, HostileLinesNeverReachTheStoresRefusal) {
  const Result result = Train({.file = Fixture("hostile.txt")});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("", result.err);
  EXPECT_TRUE(HasRecord("_КАК.^"));
  EXPECT_TRUE(HasRecord("__СЛОВО.^"));
  EXPECT_TRUE(HasRecord("___РАЗ ДВА ТРИ.^"));
  EXPECT_TRUE(HasRecord("____ЗВОН И СТЁРТО.^"));
  EXPECT_NE(std::string::npos, result.out.find("1 line held nothing but control characters"));
  for (const std::string& entry : Read("Words.Dat")) {
    for (const char c : entry) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << entry;
  }
}

class ImportWithoutFormat : public ToolInputTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(ImportWithoutFormat, RecognisesTheExportByItsContent) {
  std::vector<std::string> entries;
  for (const char* line : {"Запас", "ПРИВЕТ.^Здравствуй.;Как дела?;", "__ХОРОШО.^", "_А ТЫ?^Я.;"}) {
    entries.push_back(Utf8ToCp1251(line));
  }
  temp_.WriteBytes("Base/Words.Dat", WriteStorageForm(entries));
  const std::string saved = Bytes("Words.Dat");
  const Result exported = Base({"export", "--format", GetParam()});
  ASSERT_EQ(0, exported.status) << exported.err;
  temp_.WriteBytes("export", exported.out);
  const Result imported = Base({"import", (temp_ / "export").string()});
  EXPECT_EQ(0, imported.status) << imported.err;
  EXPECT_EQ(saved, Bytes("Words.Dat"));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportWithoutFormat, ::testing::Values("text", "tsv"));

// A tab in a record breaks the store for every later reader: tsv shows it escaped, import
// refuses to put it back, and once check --fix has made it a space the store goes round whole.
TEST_F(ToolInputTest, TsvShowsTabsEscapedButImportTakesNoControlCharacterBack) {
  PhraseList store;
  store.Load(Fixture("store-with-tabs.dat"));
  temp_.WriteBytes("Base/Words.Dat", WriteStorageForm(store.entries()));
  const std::string saved = Bytes("Words.Dat");

  const Result exported = Base({"export", "--format", "tsv"});
  ASSERT_EQ(0, exported.status) << exported.err;
  EXPECT_EQ(
      "Запас фраз\n"
      "0\tАВТОР\t\\t-- Пословица\n"
      "1\tДА\\tНЕТ\tПуть \\\\ дорога.\tЕщё\\tраз.\n"
      "0\tПРИВЕТ.\n",
      exported.out);
  temp_.WriteBytes("store.tsv", exported.out);
  const std::string tsv = (temp_ / "store.tsv").string();
  const Result refused = Base({"import", tsv});
  EXPECT_EQ(1, refused.status);
  EXPECT_EQ("besedka: " + tsv + " line 2: a control character inside the line\n" +
                "besedka: " + tsv + " line 3: a control character inside the line\n" +
                "besedka: 2 bad lines in all; nothing was written\n",
            refused.err);
  EXPECT_EQ(saved, Bytes("Words.Dat"));

  ASSERT_EQ(0, Base({"check", "--fix"}).status);
  const std::string mended = Bytes("Words.Dat");
  const Result again = Base({"export", "--format", "tsv"});
  temp_.WriteBytes("store.tsv", again.out);
  const Result imported = Base({"import", tsv});
  EXPECT_EQ(0, imported.status) << imported.err;
  EXPECT_EQ(mended, Bytes("Words.Dat"));
}

TEST_F(ToolInputTest, ABackslashThatEscapesNothingStaysAsItIs) {
  temp_.WriteBytes("in.tsv", "Запас\n0\tКЛЮЧ\\x\tОтвет\\\n");
  const Result imported = Base({"import", (temp_ / "in.tsv").string()});
  EXPECT_EQ(0, imported.status) << imported.err;
  EXPECT_EQ((Lines{"Запас", "КЛЮЧ\\x^Ответ\\;"}), Read("Words.Dat"));
}

// A file of thousands of bad lines must not bury the one line that says what happened.
TEST_F(ToolInputTest, ImportNamesTwentyBadLinesThenCountsTheRest) {
  std::string file = "Запас\n";
  for (int i = 0; i < 25; ++i) file += "нет крышки " + std::to_string(i) + "\n";
  temp_.WriteBytes("in.txt", file);
  const Result result = Base({"import", (temp_ / "in.txt").string()});
  EXPECT_EQ(1, result.status);
  std::string expected;
  for (int line = 2; line <= 21; ++line) {
    expected += "besedka: " + (temp_ / "in.txt").string() + " line " + std::to_string(line) +
                ": no \"^\" after the first character\n";
  }
  expected += "besedka: … and 5 more\nbesedka: 25 bad lines in all; nothing was written\n";
  EXPECT_EQ(expected, result.err);
  EXPECT_EQ((Lines{"Запас"}), Read("Words.Dat"));
}

TEST_F(ToolInputTest, CheckNamesTwentyIrregularLinesThenCountsTheRest) {
  Lines store = {"Запас"};
  for (int i = 0; i < 22; ++i) store.push_back("нет крышки");
  // Records enough that the irregular lines stay a tenth of the store: no damage, only lines.
  for (int i = 0; i < 200; ++i) store.push_back("ДА^Да.;");
  Write("Words.Dat", store);
  const Result result = Base({"check"});
  EXPECT_EQ(1, result.status);
  EXPECT_NE(std::string::npos, result.out.find("line 21: no \"^\""));
  EXPECT_EQ(std::string::npos, result.out.find("line 22: "));
  EXPECT_NE(std::string::npos,
            result.out.find("… and 2 more\n22 irregular lines in Base/Words.Dat; "
                            "besedka base check --fix removes them.\n"));
}

// The advice the tool gives about a store holding tabs is one it can follow.
TEST_F(ToolInputTest, CheckFindsControlCharactersAndFixMakesThemSpaces) {
  fs::copy_file(Fixture("store-with-tabs.dat"), temp_ / "Base/Words.Dat",
                fs::copy_options::overwrite_existing);
  const std::string before = Bytes("Words.Dat");
  const Result found = Base({"check"});
  EXPECT_EQ(1, found.status);
  EXPECT_EQ(
      "Base/Words.Dat line 2: a control character inside the line: \"АВТОР^\\x09-- Пословица;\"\n"
      "Base/Words.Dat line 3: a control character inside the line: \"_ДА\\x09НЕТ^Путь \\ "
      "дорога.;Ещё\\x09раз.;\"\n"
      "2 lines with control characters in Base/Words.Dat; besedka base check --fix makes the "
      "control characters spaces.\n",
      found.out);
  const Result fixed = Base({"check", "--fix"});
  EXPECT_EQ(0, fixed.status) << fixed.err;
  EXPECT_TRUE(fixed.out.ends_with(
      "\nMade the control characters of 2 lines spaces in Base/Words.Dat; the store as it was "
      "is kept as Base/Words.Dat.bak.\n"))
      << fixed.out;
  EXPECT_EQ((Lines{"Запас фраз", "АВТОР^ -- Пословица;", "_ДА НЕТ^Путь \\ дорога.;Ещё раз.;",
                   "ПРИВЕТ.^"}),
            Read("Words.Dat"));
  EXPECT_EQ(before, Bytes("Words.Dat.bak"));
  EXPECT_EQ(0, Base({"check"}).status);
}

TEST_F(ToolInputTest, TrainWarnsOnceOfADialogueOverAThousandLines) {
  std::string file = "привет\n\n";
  for (int i = 0; i < 1001; ++i) file += "строка " + std::to_string(i) + "\n";
  temp_.WriteBytes("long.txt", file);
  const Result result = Train({.file = temp_ / "long.txt"});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ("besedka: warning: " + (temp_ / "long.txt").string() +
                " line 3 starts a dialogue of 1001 lines; each phrase of a dialogue is learned "
                "one level deeper, so the store grows with the square of its length. "
                "--dialogue-lines N starts a new dialogue after every N lines.\n",
            result.err);
  EXPECT_NE(std::string::npos, result.out.find("The longest dialogue: 1001 lines, from line 3.\n"));

  // Cut every 400 lines: no warning, and no record deeper than the cut.
  Write("Words.Dat", {"Запас"});
  const Result cut = Train({.file = temp_ / "long.txt", .dialogue_lines = 400});
  ASSERT_EQ(0, cut.status) << cut.err;
  EXPECT_EQ("", cut.err);
  EXPECT_NE(std::string::npos, cut.out.find(": 1003 lines, 1002 turns, 4 dialogues.\n"));
  EXPECT_NE(std::string::npos, cut.out.find("The longest dialogue: 400 lines, from line 3.\n"));
  for (const std::string& entry : Read("Words.Dat")) {
    EXPECT_LT(entry.find_first_not_of('_'), 400u) << entry.substr(0, 40);
  }
}

struct ControlCase {
  const char* name;
  std::string file;  // UTF-8
  std::string listed;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ImportOfControlCharacters : public ToolInputTest,
                                  public ::testing::WithParamInterface<ControlCase> {};

// What check would find, import refuses: nothing is written and the bad lines are named.
TEST_P(ImportOfControlCharacters, IsRefusedWithTheLinesNamedAndNothingWritten) {
  const std::string before = Bytes("Words.Dat");
  temp_.WriteBytes("in.txt", GetParam().file);
  const std::string in = (temp_ / "in.txt").string();
  const Result result = Base({"import", in});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(
      "besedka: " + in + GetParam().listed + "besedka: 1 bad line in all; nothing was written\n",
      result.err);
  EXPECT_EQ(before, Bytes("Words.Dat"));
  EXPECT_FALSE(fs::exists(temp_ / "Base/Words.Dat.bak"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImportOfControlCharacters,
    ::testing::Values(
        ControlCase{"start_of_heading", "Запас\nКЛЮЧ^От\x01вет;\n",
                    " line 2: a control character inside the line\n"},
        ControlCase{"screen_clear", "Запас\nА^Б;\n\x1B[2JКЛЮЧ^Ответ;\n",
                    " line 3: a control character inside the line\n"},
        ControlCase{"in_the_header", "За\x1B[2Jпас\nКЛЮЧ^Ответ;\n",
                    " line 1: a control character inside the line\n"},
        ControlCase{"tsv_escape", "Запас\n0\tКЛЮЧ\tОт\\tвет\n",
                    " line 2: a control character inside the line\n"},
        ControlCase{"line_over_64_kb", "Запас\nКЛЮЧ^" + std::string(70000, 'a') + ";\nА^Б;\n",
                    " line 2: longer than 65536 bytes, more than a line of the store holds\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// One line in code page 1251 among UTF-8 lines: that line alone is read so, and the summary
// counts it.
TEST_F(ToolInputTest, EachLineIsReadInItsOwnEncoding) {
  temp_.WriteBytes("mixed.txt", "Привет\n" + Utf8ToCp1251("Как дела") + "\nЧто нового\n");
  const Result trained = Train({.file = temp_ / "mixed.txt"});
  ASSERT_EQ(0, trained.status) << trained.err;
  EXPECT_TRUE(trained.out.starts_with("Trained on " + (temp_ / "mixed.txt").string() +
                                      " (1 line read as code page 1251): 3 lines"))
      << trained.out;
  EXPECT_TRUE(HasRecord("_КАК ДЕЛА.^"));
  EXPECT_TRUE(HasRecord("__ЧТО НОВОГО.^"));

  temp_.WriteBytes("mixed.txt", "Запас\n" + Utf8ToCp1251("ПРИВЕТ^Здравствуй.;") + "\nА^Б;\n");
  const Result imported = Base({"import", (temp_ / "mixed.txt").string()});
  ASSERT_EQ(0, imported.status) << imported.err;
  EXPECT_NE(std::string::npos, imported.out.find(" (1 line read as code page 1251) into "))
      << imported.out;
  EXPECT_EQ((Lines{"Запас", "ПРИВЕТ^Здравствуй.;", "А^Б;"}), Read("Words.Dat"));
}

// The input line holds 255 characters of code page 1251 (a Cyrillic letter is one, though two
// bytes in UTF-8): a longer line is refused by its number, and the rest is trained.
TEST_F(ToolInputTest, TrainRefusesALineLongerThanTheInputLine) {
  std::string file;
  for (const int length : {255, 256, 300}) {
    for (int i = 0; i < length; ++i) file += "я";
    file += "\n";
  }
  temp_.WriteBytes("long.txt", file);
  const Result result = Train({.file = temp_ / "long.txt"});
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find(": 3 lines, 1 turn, 1 dialogue.\n")) << result.out;
  EXPECT_NE(std::string::npos,
            result.out.find("2 lines were refused as longer than the input line's 255 characters "
                            "(the first is line 2).\n"))
      << result.out;
}

}  // namespace
}  // namespace besedka
