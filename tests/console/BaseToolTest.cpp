// `besedka base …` in a working folder of its own: what each command prints, what it writes
// and what it refuses, with the exact texts.
#include "ui/console/tool/BaseTool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "phrasebase/PhraseStore.h"
#include "phrasebase/RecordError.h"
#include "phrasebase/StorageForm.h"
#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "text/Cp1251.h"
#include "ui/console/DrawScript.h"
#include "ui/console/tool/Train.h"

namespace besedka {
namespace {

using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

// Commands run inside the test's own process: RunBase and besedka::Train are called directly on a
// temporary folder, and Captured hands back the status with the text of both streams. Each test
// starts from the files the constructor writes and replaces those it needs otherwise.
class BaseToolTest : public testing::BaseFolderTest<> {
 protected:
  BaseToolTest() {
    Write("Words.Dat", {"Запас", "ПРИВЕТ.^Здравствуй.;Привет.;", "_КАК ДЕЛА?^Привет.;",
                        "__ХОРОШО.^", "", "ПРИВЕТ.^Снова ты.;"});
    Write("W1.Dat", {"Не знаю.", "Привет."});
    // "Привет." is in both fallback files and "Как дела?" in this one alone, so the forget tests
    // can tell a file that is changed from one that has to stay as it is.
    Write("W2.Dat", {"Понятно.", "Привет.", "Как дела?"});
  }

  bool Exists(const std::string& name) const {
    return std::filesystem::exists(temp_ / ("Base/" + name));
  }

  // The arguments are taken by value on purpose: the views point into `args`, which lives until
  // the command has returned.
  Result Run(std::vector<std::string> args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return RunBase(WorkFolder(temp_.path()), views, out, err);
    });
  }
  // With fixed draws, so that what is learned is the same each run.
  Result Train(const std::string& file) {
    DrawScript zeros({});
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      // The qualified name is needed: inside the fixture a plain Train would find the member
      // function, which hides the one of the namespace. Options other than the file keep their
      // defaults.
      return besedka::Train(WorkFolder(temp_.path()), TrainOptions{.file = file}, zeros, out, err);
    });
  }
};

// An empty file is an empty store: what is learned into it is counted, found and exported, and
// its first record does not take the header's place.
TEST_F(BaseToolTest, AnEmptyStoreGetsItsHeaderBeforeItsFirstLearnedRecord) {
  // Zero bytes, so there is not even a header line for the first record to follow.
  temp_.WriteBytes("Base/Words.Dat", "");
  // The constructor does not write these three files, so the training gets them here with one line
  // each.
  for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat"}) Write(name, {"Хм."});
  temp_.WriteBytes("lines.txt", "ну\nкак дела?\n");
  const Result trained = Train((temp_ / "lines.txt").string());
  ASSERT_EQ(0, trained.status) << trained.err;
  // The second line of the dialogue is learned as a key in capitals, one level deep and still
  // without an answer; the opening "ну" leaves no record.
  EXPECT_EQ((Lines{"Запас выученных фраз", "_КАК ДЕЛА?^"}), Read("Words.Dat"));

  const Result stats = Run({"stats"});
  // The blank after the 1 belongs to the search: without it a count of 10 or 12 would match too.
  EXPECT_NE(std::string::npos, stats.out.find("  records:          1 ")) << stats.out;
  const Result tsv = Run({"export", "--format", "tsv"});
  EXPECT_EQ(0, tsv.status) << tsv.err;
  // The depth moves into a column of its own, so the record "_КАК ДЕЛА?^" comes out as 1, a tab
  // and the bare key, with no tab after it because there are no answers.
  EXPECT_EQ("Запас выученных фраз\n1\tКАК ДЕЛА?\n", tsv.out);
  const Result forget = Run({"forget", "Как дела?"});
  EXPECT_EQ(0, forget.status) << forget.err;
  EXPECT_NE(std::string::npos, forget.out.find("line 2: the record \"_КАК ДЕЛА?^\"")) << forget.out;
  // Forgetting the last record leaves the header standing, so the file does not go back to being
  // empty.
  EXPECT_EQ(Lines{"Запас выученных фраз"}, Read("Words.Dat"));
}

TEST_F(BaseToolTest, StatsCountsTheStoreAndTheOtherFiles) {
  // The log is reported by its size alone, hence "5 bytes" with no count of entries.
  temp_.WriteBytes("Base/Log.Lorvan", "12345");
  const Result result = Run({"stats"});
  EXPECT_EQ(0, result.status) << result.err;
  // Sizes are taken from the files themselves, so a change in how the fixture encodes its lines
  // does not break the expected text. The 5 records are the lines after the header, the empty one
  // included as the irregular one; with and without answers (3 and 1) add up to the 4 regular
  // ones.
  EXPECT_EQ("Base/Words.Dat: " + std::to_string(Bytes("Words.Dat").size()) +
                " bytes\n"
                "  records:          5 (4 regular, 1 irregular)\n"
                "  with answers:     3\n"
                "  without answers:  1\n"
                "  answers in all:   4\n"
                "  deepest chain:    2\n"
                "  top-level keys:   1\n"
                "Base/W1.Dat: 2 entries, " +
                std::to_string(Bytes("W1.Dat").size()) +
                " bytes\n"
                "Base/W2.Dat: 3 entries, " +
                std::to_string(Bytes("W2.Dat").size()) +
                " bytes\n"
                "Base/Povtor.Dat: missing\n"
                "Base/X.Dat: missing\n"
                "Base/BigString.Dat: missing\n"
                "Base/Pause.Dat: missing\n"
                "Base/Log.Lorvan: 5 bytes\n",
            result.out);
  EXPECT_EQ("", result.err);
}

TEST_F(BaseToolTest, StatsAsJson) {
  // An empty log is a file that exists: it must show 0 bytes, while the four files that are not
  // there get "missing".
  temp_.WriteBytes("Base/Log.Lorvan", "");
  const Result result = Run({"stats", "--json"});
  EXPECT_EQ(0, result.status) << result.err;
  // The closing brace and line break are checked on the raw text, because parsing below would
  // accept the output without the final line break.
  ASSERT_TRUE(result.out.ends_with("}\n")) << result.out;
  // Ordered, so that the comparison also holds the fields to the text form's order.
  using Json = nlohmann::ordered_json;
  const auto file = [this](const char* name, std::size_t entries) {
    return Json{
        {"file", std::string("Base/") + name}, {"entries", entries}, {"bytes", Bytes(name).size()}};
  };
  const auto missing = [](const char* name) {
    return Json{{"file", std::string("Base/") + name}, {"missing", true}};
  };
  // The JSON library turns a braced list into an object when every element is a pair that begins
  // with a string, and into an array otherwise. So "store" becomes an object, and "files", whose
  // elements are objects already, an array in the order the files are reported.
  const Json expected = {{"store",
                          {{"file", "Base/Words.Dat"},
                           {"bytes", Bytes("Words.Dat").size()},
                           {"records", 5},
                           {"regular", 4},
                           {"irregular", 1},
                           {"with_answers", 3},
                           {"without_answers", 1},
                           {"answers", 4},
                           {"deepest_chain", 2},
                           {"top_level_keys", 1}}},
                         {"files",
                          {file("W1.Dat", 2), file("W2.Dat", 3), missing("Povtor.Dat"),
                           missing("X.Dat"), missing("BigString.Dat"), missing("Pause.Dat"),
                           Json{{"file", "Base/Log.Lorvan"}, {"bytes", 0}}}}};
  EXPECT_EQ(expected, Json::parse(result.out)) << result.out;
}

TEST_F(BaseToolTest, AMissingStoreIsAnErrorThatNamesIt) {
  std::filesystem::remove(temp_ / "Base/Words.Dat");
  // All three commands start by reading the store, so they have to fail alike: status 1, nothing
  // on the output stream, one message.
  for (const char* command : {"stats", "export", "check"}) {
    const Result result = Run({command});
    EXPECT_EQ(1, result.status) << command;
    EXPECT_EQ("", result.out) << command;
    // This message carries the full path of the file, unlike the reports on its contents, which
    // name it as Base/Words.Dat.
    EXPECT_EQ("besedka: Cannot open file " + (temp_ / "Base" / "Words.Dat").string() +
                  ": no such file or directory\n",
              result.err)
        << command;
  }
}

TEST_F(BaseToolTest, ExportsTheRecordLinesOrTheirColumns) {
  Write("Words.Dat", {"Запас", "ПРИВЕТ.^Здравствуй.;Как дела?;", "__ХОРОШО.^"});
  Result text = Run({"export"});
  EXPECT_EQ(0, text.status) << text.err;
  // The text form is the store's own lines with the header first, so depth stays written as
  // leading underscores.
  EXPECT_EQ("Запас\nПРИВЕТ.^Здравствуй.;Как дела?;\n__ХОРОШО.^\n", text.out);
  Result tsv = Run({"export", "--format", "tsv"});
  EXPECT_EQ(0, tsv.status) << tsv.err;
  // Each answer gets a column of its own and the reserved characters disappear: "__ХОРОШО.^"
  // becomes 2, a tab and the key.
  EXPECT_EQ("Запас\n0\tПРИВЕТ.\tЗдравствуй.\tКак дела?\n2\tХОРОШО.\n", tsv.out);
}

TEST_F(BaseToolTest, TsvExportRefusesAStoreWithIrregularLines) {
  Write("Words.Dat", {"Запас", "А^б;", "нет крышки", "Б^в;хвост", "В^с\tтабом;"});
  const Result result = Run({"export", "--format", "tsv"});
  EXPECT_EQ(1, result.status);
  // The output has to be empty, not merely incomplete: with the export redirected to a file, the
  // records before the first bad line could pass for the whole store.
  EXPECT_EQ("", result.out);
  EXPECT_EQ(
      "besedka: Base/Words.Dat line 3: no \"^\" after the first character\n"
      "besedka: Base/Words.Dat line 4: text after the last \";\" is not an answer\n"
      "besedka: 2 irregular lines in all; nothing was exported; export --format text, or remove "
      "these lines with besedka base check --fix\n",
      result.err);
}

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ImportRoundTrip : public BaseToolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImportRoundTrip, GivesBackTheSameStoreByteForByte) {
  // A store as the program writes it, with every kind of record.
  const Lines lines = {"Запас выученных фраз", "ПРИВЕТ.^Здравствуй.;Как дела?;", "_А ТЫ?^",
                       "__{\\}^Скобки {и} \\черта.;", "ЁЛКА!^ёлка;"};
  // The store is written in the program's own storage form, since an import writes that form and
  // only then can the files be compared byte for byte. The third record holds braces and a
  // backslash, which are syntax in RTF and have to survive the escaping both ways.
  std::vector<std::string> entries;
  for (const auto& line : lines) entries.push_back(Utf8ToCp1251(line));
  temp_.WriteBytes("Base/Words.Dat", WriteStorageForm(entries));
  const std::string saved = Bytes("Words.Dat");

  const Result exported = Run({"export", "--format", GetParam()});
  ASSERT_EQ(0, exported.status) << exported.err;
  temp_.WriteBytes("export.txt", exported.out);
  // No encoding is named here, so the import must recognise by itself what the export printed.
  const Result imported = Run({"import", "--format", GetParam(), (temp_ / "export.txt").string()});
  EXPECT_EQ(0, imported.status) << imported.err;
  // Five lines went in, but the header is not a record, hence 4.
  EXPECT_EQ("Imported 4 records from " + (temp_ / "export.txt").string() +
                " into Base/Words.Dat; the store as it was is kept as Base/Words.Dat.bak.\n",
            imported.out);
  EXPECT_EQ(saved, Bytes("Words.Dat"));
  // With equal contents before and after, the backup and the new store must both match the saved
  // bytes.
  EXPECT_EQ(saved, Bytes("Words.Dat.bak"));
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportRoundTrip, ::testing::Values("text", "tsv"));

TEST_F(BaseToolTest, ImportKeepsThePlainTextStoreAsItWasInTheBackup) {
  const std::string before = Bytes("Words.Dat");
  // The first line becomes the new header, and the carriage returns are part of the line breaks,
  // so they must not end up in the header or in the record.
  temp_.WriteBytes("in.txt", "Новый запас\r\nДА^Да.;\r\n");
  const Result result = Run({"import", (temp_ / "in.txt").string()});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ((Lines{"Новый запас", "ДА^Да.;"}), Read("Words.Dat"));
  // The backup is compared as bytes: the old plain text has to be kept as it was, not converted to
  // the form in which the new store is written.
  EXPECT_EQ(before, Bytes("Words.Dat.bak"));
}

// One import file that has to be refused. `name` becomes the end of the test's name, so it may
// hold only letters, digits and underscores and must be unique; `file` is the whole file as raw
// bytes, some of which are not valid text.
struct RefusedImport {
  const char* name;
  const char* format;
  std::string file;
  std::string reason;  // for line 2
};

class ImportRefusal : public BaseToolTest, public ::testing::WithParamInterface<RefusedImport> {};

TEST_P(ImportRefusal, NamesTheLineAndWritesNothing) {
  const RefusedImport& c = GetParam();
  const std::string before = Bytes("Words.Dat");
  temp_.WriteBytes("in.txt", c.file);
  // Naming the encoding keeps the rows with odd bytes firm: they are judged as UTF-8 whatever the
  // command would choose by itself.
  const Result result =
      Run({"import", "--format", c.format, "--encoding", "utf-8", (temp_ / "in.txt").string()});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("", result.out);
  EXPECT_EQ("besedka: " + (temp_ / "in.txt").string() + " line 2: " + c.reason +
                "\nbesedka: 1 bad line in all; nothing was written\n",
            result.err);
  EXPECT_EQ(before, Bytes("Words.Dat"));
  // A backup would mean that the command had begun to replace the store before the whole input was
  // accepted.
  EXPECT_FALSE(Exists("Words.Dat.bak"));
}

// The rows cover decoding, the record grammar and the column form. A lone \xff is no UTF-8 at all,
// while \xe2\x9c\x93 is a valid character without a byte in the code page, so the reasons differ.
// In the column form a key must not begin with "_": depth 0 with the key "_ДА" would be stored as
// "_ДА^" and read back as the key "ДА" at depth 1. Two tabs in a row make an empty column, which
// is an empty answer.
INSTANTIATE_TEST_SUITE_P(
    Lines, ImportRefusal,
    ::testing::Values(
        RefusedImport{"SemicolonInKey", "text", "Запас\nПРИ;ВЕТ^Да.;\n", "\";\" inside the key"},
        RefusedImport{"UnderscoreInAnswer", "text", "Запас\nПРИВЕТ^Да_нет;\n",
                      "\"_\" inside an answer"},
        RefusedImport{"CaretInAnswer", "text", "Запас\nПРИВЕТ^Да^нет;\n", "\"^\" inside an answer"},
        RefusedImport{"EmptyAnswer", "text", "Запас\nПРИВЕТ^Да.;;\n", "an empty answer"},
        RefusedImport{"TextAfterTheLastAnswer", "text", "Запас\nПРИВЕТ^Да.;нет\n",
                      "text after the last \";\" is not an answer"},
        RefusedImport{"EmptyLine", "text", "Запас\n\nДА^\n", "empty line"},
        RefusedImport{"NoKey", "text", "Запас\n__^Да.;\n",
                      "no key between the depth prefix and \"^\""},
        RefusedImport{"InvalidUtf8", "text", "Запас\nДА^\xff;\n", "not valid UTF-8"},
        RefusedImport{"OutsideTheCodePage", "text", "Запас\nДА^\xe2\x9c\x93;\n",
                      "a character that code page 1251 cannot hold"},
        RefusedImport{"TsvDepth", "tsv", "Запас\nглубоко\tДА\n",
                      "the depth is not a whole number from 0 to 1000000"},
        RefusedImport{"TsvNoKey", "tsv", "Запас\n1\n", "no key"},
        RefusedImport{"TsvReservedInKey", "tsv", "Запас\n0\tДА^\tДа.\n", "\"^\" inside the key"},
        RefusedImport{"TsvKeyBeginsWithUnderscore", "tsv", "Запас\n0\t_ДА\tДа.\n",
                      "\"_\" inside the key"},
        RefusedImport{"TsvEmptyAnswer", "tsv", "Запас\n0\tДА\t\tДа.\n", "an empty answer"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BaseToolTest, ForgetRemovesTheAnswersAndTheKeysAndKeepsABackup) {
  const std::string before = Bytes("Words.Dat");
  const Result result = Run({"forget", "Привет."});
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ(
      "Base/Words.Dat line 2: the record \"ПРИВЕТ.^Здравствуй.;Привет.;\"\n"
      "Base/Words.Dat line 3: the answer \"Привет.\" of the key \"КАК ДЕЛА?\"\n"
      "Base/Words.Dat line 6: the record \"ПРИВЕТ.^Снова ты.;\"\n"
      "Removed 1 answer and 2 records; kept as they were: Base/Words.Dat.bak.\n",
      result.out);
  // The record that lost its only answer stays as a key without answers, and the irregular empty
  // line is kept as well: forgetting does not tidy up the rest of the store.
  EXPECT_EQ((Lines{"Запас", "_КАК ДЕЛА?^", "__ХОРОШО.^", ""}), Read("Words.Dat"));
  EXPECT_EQ(before, Bytes("Words.Dat.bak"));
  // The fallback files are left alone without --fallback.
  EXPECT_EQ((Lines{"Понятно.", "Привет.", "Как дела?"}), Read("W2.Dat"));
}

TEST_F(BaseToolTest, ForgetWithFallbackAlsoEmptiesTheFallbackFiles) {
  const Result result = Run({"forget", "--fallback", "Как дела?"});
  EXPECT_EQ(0, result.status) << result.err;
  // The key is compared without its depth prefix, so "_КАК ДЕЛА?" matches at depth 1. The entry in
  // the reply file is compared as it is written, not in capitals.
  EXPECT_EQ(
      "Base/Words.Dat line 3: the record \"_КАК ДЕЛА?^Привет.;\"\n"
      "Base/W2.Dat line 3: \"Как дела?\"\n"
      "Removed 1 record and 1 fallback entry; kept as they were: Base/Words.Dat.bak and "
      "Base/W2.Dat.bak.\n",
      result.out);
  EXPECT_EQ((Lines{"Понятно.", "Привет."}), Read("W2.Dat"));
  EXPECT_EQ((Lines{"Не знаю.", "Привет."}), Read("W1.Dat"));
  // Only a file that loses something gets a backup; this one holds no such entry and is not
  // rewritten.
  EXPECT_FALSE(Exists("W1.Dat.bak"));
}

TEST_F(BaseToolTest, ForgetOnADryRunOnlyPrints) {
  const std::string before = Bytes("Words.Dat");
  const Result result = Run({"forget", "--dry-run", "--fallback", "Привет."});
  EXPECT_EQ(0, result.status) << result.err;
  // The listing is the same as that of a real run, with one fallback entry from each reply file,
  // and the line numbers are those of the untouched files.
  EXPECT_EQ(
      "Base/Words.Dat line 2: the record \"ПРИВЕТ.^Здравствуй.;Привет.;\"\n"
      "Base/Words.Dat line 3: the answer \"Привет.\" of the key \"КАК ДЕЛА?\"\n"
      "Base/Words.Dat line 6: the record \"ПРИВЕТ.^Снова ты.;\"\n"
      "Base/W1.Dat line 2: \"Привет.\"\n"
      "Base/W2.Dat line 2: \"Привет.\"\n"
      "Dry run: 1 answer, 2 records and 2 fallback entries would be removed; nothing was "
      "written.\n",
      result.out);
  EXPECT_EQ(before, Bytes("Words.Dat"));
  EXPECT_FALSE(Exists("Words.Dat.bak"));
}

TEST_F(BaseToolTest, ForgetIsCaseSensitiveAndSaysWhenNothingMatched) {
  const std::string before = Bytes("Words.Dat");
  const Result result = Run({"forget", "привет."});
  EXPECT_EQ(0, result.status);
  // The key is the text in capitals, so the records go; the answers differ in case and stay.
  EXPECT_EQ(
      "Base/Words.Dat line 2: the record \"ПРИВЕТ.^Здравствуй.;Привет.;\"\n"
      "Base/Words.Dat line 6: the record \"ПРИВЕТ.^Снова ты.;\"\n"
      "Removed 2 records; kept as they were: Base/Words.Dat.bak.\n",
      result.out);
  const Result none = Run({"forget", "Пока."});
  EXPECT_EQ(0, none.status);
  // The message gives both forms that were searched for: the text itself among the answers, and
  // the text in capitals among the keys.
  EXPECT_EQ("Nothing to forget: no answer \"Пока.\" and no key \"ПОКА.\" in Base/Words.Dat.\n",
            none.out);
  // The backup still holds the store from before the first command. Had the second one, which
  // found nothing, written its files anyway, the backup would now hold the shortened store
  // instead.
  EXPECT_EQ(before, Bytes("Words.Dat.bak"));
}

TEST_F(BaseToolTest, ForgetRefusesATextOutsideTheCodePage) {
  const Result result = Run({"forget", "Привет \xe2\x9c\x93"});
  // Status 2 means that the arguments are at fault, as in the usage cases below; status 1 is for a
  // command that was understood but failed.
  EXPECT_EQ(2, result.status);
  EXPECT_EQ("besedka base forget: TEXT holds a character that code page 1251 cannot hold\n",
            result.err);
  EXPECT_FALSE(Exists("Words.Dat.bak"));
}

TEST_F(BaseToolTest, CheckListsTheIrregularLinesAndFixRemovesThem) {
  Write("Words.Dat",
        {"Запас", "А^б;", "", "нет крышки", "_^пусто;", "ПРИ_ВЕТ^Да;", "Б^в;хвост", "В^;"});
  const std::string before = Bytes("Words.Dat");
  // Shared by both runs below, because --fix has to print what it removes exactly as the plain
  // check reports it.
  const std::string listing =
      "Base/Words.Dat line 3: empty line: \"\"\n"
      "Base/Words.Dat line 4: no \"^\" after the first character: \"нет крышки\"\n"
      "Base/Words.Dat line 5: no key between the depth prefix and \"^\": \"_^пусто;\"\n"
      "Base/Words.Dat line 6: \"_\" inside the key: \"ПРИ_ВЕТ^Да;\"\n"
      "Base/Words.Dat line 7: text after the last \";\" is not an answer: \"Б^в;хвост\"\n"
      "Base/Words.Dat line 8: an empty answer: \"В^;\"\n";
  const Result check = Run({"check"});
  // Finding irregular lines is a failure for the plain check, so a script can act on the status;
  // with --fix the same findings end in status 0, since they have been dealt with.
  EXPECT_EQ(1, check.status);
  EXPECT_EQ(listing +
                "6 irregular lines in Base/Words.Dat; besedka base check --fix removes "
                "them.\n",
            check.out);
  EXPECT_EQ(before, Bytes("Words.Dat"));

  const Result fix = Run({"check", "--fix"});
  EXPECT_EQ(0, fix.status) << fix.err;
  EXPECT_EQ(listing +
                "Removed 6 irregular lines from Base/Words.Dat; the store as it was is "
                "kept as Base/Words.Dat.bak.\n",
            fix.out);
  EXPECT_EQ((Lines{"Запас", "А^б;"}), Read("Words.Dat"));
  EXPECT_EQ(before, Bytes("Words.Dat.bak"));

  const Result again = Run({"check"});
  EXPECT_EQ(0, again.status);
  EXPECT_EQ("Base/Words.Dat: no irregular lines among 1 record.\n", again.out);
}

struct DamagedStore {
  const char* name;
  // A string object, not a C string, so that the bytes may include NULs without ending early.
  std::string bytes;
  const char* reason;  // as check gives it, or how it begins
};

// GoogleTest finds this function by the type of its argument and uses it in its messages; without
// it a failure would print raw memory of the struct.
void PrintTo(const DamagedStore& c, std::ostream* os) { *os << c.name; }

// A store of 20 records written as RTF.
std::string RtfStore() {
  std::vector<std::string> entries{Utf8ToCp1251("Запас")};
  for (int i = 0; i < 20; ++i) entries.push_back(Utf8ToCp1251("ДА" + std::to_string(i) + "^Да.;"));
  return WriteStorageForm(entries);
}

// That store with the last `short_by` bytes cut off.
std::string CutRtfStore(std::size_t short_by) {
  const std::string whole = RtfStore();
  // `short_by` must not exceed the size: the subtraction is unsigned and would wrap round, and
  // substr would then return the whole store uncut.
  return whole.substr(0, whole.size() - short_by);
}

// That store cut right after the line break nearest its middle: every record read is whole.
std::string CutAtALineBreak() {
  const std::string whole = RtfStore();
  // The search starts at the middle and takes the first line break from there on; the 2 keeps the
  // break itself. No line is torn, so the missing end of the RTF document is the one sign of the
  // cut.
  return whole.substr(0, whole.find("\r\n", whole.size() / 2) + 2);
}

std::string RandomBytes() {
  // The standard fixes the sequence of this generator for a given seed, so the 16384 bytes are the
  // same on every platform and a failure can be repeated. The low eight bits are taken directly
  // because the results of the library's distributions may differ between implementations.
  std::mt19937 bits(26);
  std::string bytes(1 << 14, '\0');
  for (char& byte : bytes) byte = static_cast<char>(bits() & 0xFF);
  return bytes;
}

class DamagedStoreTool : public BaseToolTest, public ::testing::WithParamInterface<DamagedStore> {
 protected:
  // Names of the copies kept of a damaged store. What follows the prefix is left open; directory
  // order is unspecified, which does not matter as long as a test expects a single copy.
  std::vector<std::string> Copies() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp_ / "Base")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("Words.Dat.damaged-")) names.push_back(name);
    }
    return names;
  }
};

TEST_P(DamagedStoreTool, CheckReportsItAndKeepsACopyTheWritingCommandsRefuseAndFixRepairs) {
  const DamagedStore& c = GetParam();
  temp_.WriteBytes("Base/Words.Dat", c.bytes);

  const Result check = Run({"check"});
  EXPECT_EQ(1, check.status);
  const std::vector<std::string> copies = Copies();
  // The assertion has to stop the test here, since copies[0] is read right below.
  ASSERT_EQ(1u, copies.size());
  EXPECT_EQ(c.bytes, Bytes(copies[0]));
  // The search text has no closing parenthesis, so a reason may be only the beginning of what
  // check prints, such as the words before a count of bad lines.
  EXPECT_NE(std::string::npos,
            check.out.find("Base/Words.Dat is damaged (" + std::string(c.reason)))
      << check.out;
  EXPECT_NE(std::string::npos,
            check.out.find("); a copy of it is kept as Base/" + copies[0] + ".\n"))
      << check.out;
  EXPECT_NE(std::string::npos,
            check.out.find("besedka base check --fix keeps what could be read of Base/Words.Dat"))
      << check.out;
  EXPECT_EQ(c.bytes, Bytes("Words.Dat"));

  // Both inputs are sound, so a refusal can come only from the damaged store.
  temp_.WriteBytes("in.txt", "Новый запас\r\nДА^Да.;\r\n");
  temp_.WriteBytes("lines.txt", "ну\nкак дела?\nхорошо\n");
  // The second command is after "Понятно.", which stands in a sound reply file; it has to be
  // refused all the same, because damage to the store stops the whole command.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"forget", "Да."},
                                               {"forget", "--fallback", "Понятно."},
                                               {"import", (temp_ / "in.txt").string()},
                                               {"train", (temp_ / "lines.txt").string()}}) {
    // Training is not one of the commands RunBase knows, so it goes through the fixture's own
    // helper, with the file's path as its argument.
    const Result refused = args[0] == "train" ? Train(args[1]) : Run(args);
    EXPECT_EQ(1, refused.status) << args[0];
    EXPECT_NE(std::string::npos, refused.err.find("Base/Words.Dat is damaged (")) << refused.err;
    EXPECT_NE(std::string::npos, refused.err.find("nothing was written")) << refused.err;
    EXPECT_EQ(c.bytes, Bytes("Words.Dat")) << args[0];
  }
  // The check and four refused commands have met the same bytes by now, and a copy for each would
  // slowly fill the folder.
  EXPECT_EQ(1u, Copies().size()) << "the same damage is kept once";

  const Result fix = Run({"check", "--fix"});
  EXPECT_EQ(0, fix.status) << fix.err;
  EXPECT_NE(std::string::npos, fix.out.find("Kept what could be read of Base/Words.Dat ("))
      << fix.out;
  // The repair replaces the store, so the damaged bytes must survive whole in the backup.
  EXPECT_EQ(c.bytes, Bytes("Words.Dat.bak"));
  const Result again = Run({"check"});
  EXPECT_EQ(0, again.status) << again.out;
}

// The first four rows begin as RTF and are recognised by its missing end, even where all the lines
// read are whole. The last two are no RTF and are judged by their lines: the final row has 12, the
// first counts as the header, and the other 11 all break the grammar, hence "11 of 11". Its
// literal is split after \x7F because a hex escape takes in every hex digit that follows, and the
// E would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedStoreTool,
    ::testing::Values(
        DamagedStore{"cut_before_its_last_brace", CutRtfStore(3),
                     "its RTF document does not end: the file was cut short"},
        DamagedStore{"cut_right_after_its_opening", "{\\rtf1",
                     "its RTF document does not end: the file was cut short"},
        DamagedStore{"cut_at_half", CutRtfStore(200),
                     "its RTF document does not end: the file was cut short"},
        DamagedStore{"cut_at_a_line_break", CutAtALineBreak(),
                     "its RTF document does not end: the file was cut short"},
        DamagedStore{"random_bytes", RandomBytes(), "lines that break the store's grammar: "},
        DamagedStore{"another_programs_file",
                     std::string("\x7F"
                                 "ELF\x02\x01\x01\r\n") +
                         std::string(30, 'x') + "\r\n" + std::string(20, '\x01') + "\r\n" +
                         "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\n",
                     "lines that break the store's grammar: 11 of 11; it is no phrase store"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply file cut short has no grammar to break, only its RTF to end: check names it and --fix
// writes it anew with what could be read, after which train can write it again.
TEST_F(BaseToolTest, AReplyFileCutShortIsReportedAndFixRepairsIt) {
  const std::string whole =
      WriteStorageForm({Utf8ToCp1251("Не знаю."), Utf8ToCp1251("Может быть."), "x"});
  // The third entry serves as a marker: the cut falls just before the first "x" of the stored
  // form, so that letter must not occur earlier in it. Two entries remain readable, the number the
  // repair reports.
  const std::string cut = whole.substr(0, whole.find("x"));
  temp_.WriteBytes("Base/W1.Dat", cut);
  // The constructor's store has an empty line, which check would report and --fix would remove. A
  // regular store is needed for the final check to return 0 and for no backup of the store to
  // appear.
  Write("Words.Dat", {"Запас", "ПРИВЕТ.^Здравствуй.;"});

  const Result check = Run({"check"});
  EXPECT_EQ(1, check.status);
  EXPECT_NE(std::string::npos,
            check.out.find("Base/W1.Dat is damaged (its RTF document does not end: the file was "
                           "cut short); a copy of it is kept as Base/W1.Dat.damaged-"))
      << check.out;
  // A plain check reports and copies, but leaves the damaged file itself alone.
  EXPECT_EQ(cut, Bytes("W1.Dat"));

  const Result fix = Run({"check", "--fix"});
  EXPECT_EQ(0, fix.status) << fix.err;
  EXPECT_NE(std::string::npos,
            fix.out.find("Kept what could be read of Base/W1.Dat (2 entries) and wrote it anew; "
                         "the damaged file is kept as Base/W1.Dat.bak.\n"))
      << fix.out;
  EXPECT_EQ((Lines{"Не знаю.", "Может быть."}), Read("W1.Dat"));
  EXPECT_EQ(cut, Bytes("W1.Dat.bak"));
  EXPECT_FALSE(Exists("Words.Dat.bak")) << "the sound store is left alone";
  EXPECT_EQ(0, Run({"check"}).status);
}

// `check` and the store's last guard agree byte for byte: a record that check flags for a
// control character is one the store refuses to write, and the other way round.
TEST_F(BaseToolTest, CheckFlagsExactlyTheRecordsTheStoreRefuses) {
  const std::string header = Utf8ToCp1251("Запас");
  // The counter is an int, because a char could not hold a value above 0xFF and the loop would not
  // end.
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char c = static_cast<char>(byte);
    // A line break ends the line in the file: no record read from one can hold it.
    if (c == '\r' || c == '\n') continue;
    // The byte is put at the end of the key, where it is neither part of the depth prefix nor of
    // an answer.
    const std::string record = Utf8ToCp1251("КЛЮЧ") + c + Utf8ToCp1251("^Да;");
    temp_.WriteBytes("Base/Words.Dat", WriteStorageForm({header, record}));
    // Makes sure that the storage form gives the byte back unchanged; otherwise check and the
    // store would be judging different records.
    ASSERT_EQ(record, ReadStorageForm(Bytes("Words.Dat")).at(1)) << byte;

    const Result check = Run({"check"});
    // Only this reason counts. A "_" in the same place is also reported, but as a fault of the
    // key, and must not pass for a control character.
    const bool flagged = check.out.find("a control character inside the line") != std::string::npos;
    bool refused = false;
    // A new store for each byte, so that a record accepted earlier cannot influence the next one.
    PhraseStore store(std::vector<std::string>{header});
    try {
      store.Append(record);
    } catch (const RecordError&) {
      refused = true;
    }
    EXPECT_EQ(refused, flagged) << byte;
    // Agreement alone would also hold if neither side refused anything, so the set is pinned down:
    // 0x00 to 0x1F without the two line break bytes, and 0x7F, 31 values in all.
    EXPECT_EQ(byte < 0x20 || byte == 0x7F, refused) << byte;
  }
}

TEST_F(BaseToolTest, WritingCommandsStopWhileAnotherRunHoldsTheLock) {
  const int fd = ::open((temp_ / "Base/.besedka.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // A flock lock belongs to the opened file, not to the process, so the command, which opens the
  // lock file anew, is shut out although it runs in this same process. LOCK_NB makes the test fail
  // at once instead of waiting if the lock is taken.
  ASSERT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
  // The pid in the message is read from the lock file's contents, so any number will do here; it
  // need not be a running process.
  ASSERT_EQ(6, ::write(fd, "54321\n", 6));
  const std::string before = Bytes("Words.Dat");
  temp_.WriteBytes("in.txt", "Запас\n");
  const std::string held =
      "besedka: Base/.besedka.lock is held by another run (pid 54321) that writes this Base "
      "folder; nothing was done.\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", (temp_ / "in.txt").string()},
        std::vector<std::string>{"forget", "Привет."},
        std::vector<std::string>{"check", "--fix"}}) {
    const Result result = Run(args);
    EXPECT_EQ(1, result.status) << args[0];
    // The whole error text is compared, which also shows that the commands stop at the lock before
    // they complain about anything else.
    EXPECT_EQ(held, result.err) << args[0];
  }
  EXPECT_EQ(before, Bytes("Words.Dat"));
  EXPECT_FALSE(Exists("Words.Dat.bak"));
  // Reading needs no lock.
  EXPECT_EQ(0, Run({"stats"}).status);
  // A dry run writes nothing, so it counts as reading and works beside the holder of the lock.
  EXPECT_EQ(0, Run({"forget", "--dry-run", "Привет."}).status);
  ::close(fd);
  // Closing the descriptor released the lock, although the file is still there with the old pid in
  // it: what counts is the lock, not the presence of the file.
  EXPECT_EQ(0, Run({"forget", "Привет."}).status);
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  // The complete error output: the complaint in the first line, then the usage text.
  std::string err;
};

class BaseToolUsage : public BaseToolTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(BaseToolUsage, IsRefusedWithStatusTwo) {
  const Result result = Run(GetParam().args);
  EXPECT_EQ(2, result.status);
  // Usage printed because of a mistake goes to the error stream, so that it does not mix with
  // output that is being piped on; the help asked for with --help goes to the output stream.
  EXPECT_EQ("", result.out);
  EXPECT_EQ(GetParam().err, result.err);
}

// Without a known command the usage line lists the commands; once the command is known, the line
// is that command's own. An option does not stand in for a missing TEXT, and the first argument
// too many is the one named.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BaseToolUsage,
    ::testing::Values(
        UsageCase{"NoCommand",
                  {},
                  "besedka base: a command is missing\n"
                  "Usage: besedka base stats|export|import|forget|check|compact|log|backup|restore "
                  "...\n"},
        UsageCase{"UnknownCommand",
                  {"shrink"},
                  "besedka base: unknown command 'shrink'\n"
                  "Usage: besedka base stats|export|import|forget|check|compact|log|backup|restore "
                  "...\n"},
        UsageCase{"UnknownOption",
                  {"stats", "--xml"},
                  "besedka base stats: unknown option '--xml'\n"
                  "Usage: besedka base stats [--json]\n"},
        UsageCase{"UnknownFormat",
                  {"export", "--format", "csv"},
                  "besedka base export: unknown format 'csv' (text or tsv)\n"
                  "Usage: besedka base export [--format text|tsv]\n"},
        UsageCase{
            "ImportWithoutFile",
            {"import"},
            "besedka base import: FILE is missing\n"
            "Usage: besedka base import [--format text|tsv] [--encoding utf-8|cp1251] FILE\n"},
        UsageCase{"ForgetWithoutText",
                  {"forget", "--dry-run"},
                  "besedka base forget: TEXT is missing\n"
                  "Usage: besedka base forget [--dry-run] [--fallback] TEXT\n"},
        UsageCase{"ForgetTwoTexts",
                  {"forget", "а", "б"},
                  "besedka base forget: unexpected argument 'б'\n"
                  "Usage: besedka base forget [--dry-run] [--fallback] TEXT\n"},
        UsageCase{"BackupWithoutFile",
                  {"backup"},
                  "besedka base backup: FILE is missing\n"
                  "Usage: besedka base backup FILE\n"},
        UsageCase{"RestoreTwoFiles",
                  {"restore", "a.tar.gz", "b.tar.gz"},
                  "besedka base restore: unexpected argument 'b.tar.gz'\n"
                  "Usage: besedka base restore FILE\n"},
        UsageCase{"CheckWithAWord",
                  {"check", "now"},
                  "besedka base check: unexpected argument 'now'\n"
                  "Usage: besedka base check [--fix]\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(BaseToolTest, EveryCommandHasItsHelp) {
  for (const char* command :
       {"stats", "export", "import", "forget", "check", "backup", "restore"}) {
    const Result result = Run({command, "--help"});
    EXPECT_EQ(0, result.status) << command;
    // Just the beginning is compared, so the help texts may be reworded below their usage line.
    EXPECT_TRUE(result.out.starts_with("Usage: besedka base " + std::string(command)))
        << result.out;
  }
  const Result base = Run({"--help"});
  EXPECT_TRUE(base.out.starts_with("Usage: besedka base COMMAND [OPTIONS]\n")) << base.out;
  // The general help has to mention the lock file, since the user meets its name when a command is
  // refused because of another run.
  EXPECT_NE(std::string::npos, base.out.find("Base/.besedka.lock"));
}

}  // namespace
}  // namespace besedka
