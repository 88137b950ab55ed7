// The program's own terminal texts (its help, its start-up's messages, the phrase store tool)
// speak the user's language: Russian when the locale's language is Russian (whether or not that
// locale is generated on the machine), English otherwise; the files' own error texts stay as they
// are in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "support/TempFolder.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

using Result = testing::ProgramResult;

// One row of the locale table: an environment and whether it must give Russian texts. Each TEST_P
// below runs once per row, and the texts it expects are chosen by the flag alone.
struct LocaleCase {
  const char* name;
  // A row that wants LANG or LC_MESSAGES to count has to blank LC_ALL itself, because a set LC_ALL
  // outranks both.
  const char* environment;  // over LC_ALL=C; LANGUAGE is always cleared
  bool russian;
};

class ToolLanguageTest : public testing::BaseFolderTest<> {
 protected:
  ToolLanguageTest() { testing::WriteSmallBase(temp_); }

  // The variables go in as one space-separated string. LANGUAGE is emptied ahead of them, since
  // gettext's list of preferred languages in the caller's own environment could otherwise override
  // the locale under test.
  Result Run(const std::string& arguments, const std::string& environment) {
    return testing::RunBesedka(temp_, arguments, "LANGUAGE= " + environment, "/dev/null");
  }

  // A store of `count` regular records.
  void WriteRecords(int count) {
    // The first line is the store's header and is not counted, so a count of 0 still writes a
    // store, one with no records. The number in each key keeps the records distinct.
    std::vector<std::string> lines{"Phrases"};
    for (int i = 0; i < count; ++i) lines.push_back("КЛЮЧ" + std::to_string(i) + "^Ответ.;");
    Write("Words.Dat", lines);
  }
};

// Kept apart from ToolLanguageTest so that the plain TEST_F cases can use the same helpers without
// a parameter.
class ToolLocale : public ToolLanguageTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(ToolLocale, PrintsMessagesSummariesAndHelpInTheLocalesLanguage) {
  const auto& c = GetParam();
  WriteRecords(2);
  const Result check = Run("base check", c.environment);
  EXPECT_EQ(0, check.status) << check.err;
  EXPECT_EQ(c.russian ? "Base/Words.Dat: неправильных строк нет (всего 2 записи).\n"
                      : "Base/Words.Dat: no irregular lines among 2 records.\n",
            check.out);

  // Only the first line of the help is compared. The two languages wrap the usage at different
  // places: the English line still holds "[--gap MINUTES]", the Russian one ends before it.
  const Result help = Run("train --help", c.environment);
  EXPECT_EQ(c.russian ? "Использование: besedka train [--dialogue] [--format "
                        "plain|telegram|whatsapp|srt]"
                      : "Usage: besedka train [--dialogue] [--format plain|telegram|whatsapp|srt] "
                        "[--gap MINUTES]",
            help.out.substr(0, help.out.find('\n')));

  // A command line that cannot be understood exits with 2 and prints the usage on standard error.
  // The command names stay untranslated; only the words and the quotation marks around the bad
  // name change.
  const Result usage = Run("base frob", c.environment);
  EXPECT_EQ(2, usage.status);
  EXPECT_EQ(
      c.russian
          ? "besedka base: неизвестная команда «frob»\n"
            "Использование: besedka base "
            "stats|export|import|forget|check|compact|log|backup|restore ...\n"
          : "besedka base: unknown command 'frob'\n"
            "Usage: besedka base stats|export|import|forget|check|compact|log|backup|restore ...\n",
      usage.err);

  // The files' error texts are the same in every language; the system's reason after them is in
  // the user's.
  const Result missing = Run("train missing.txt", c.environment);
  // The command line itself was well formed, so the failure gives 1 and no usage. The file was
  // named relatively, but the message shows its full path.
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "missing.txt").string() +
                (c.russian ? ": нет такого файла или каталога\n" : ": no such file or directory\n"),
            missing.err);
}

// The help, the option errors and the working folder's messages are the program's own texts too.
TEST_P(ToolLocale, PrintsTheHelpAndTheStartUpsMessagesInTheLocalesLanguage) {
  const auto& c = GetParam();
  // The help begins with this line and both option errors below end with it, so it is built once.
  const std::string usage =
      c.russian ? "Использование: besedka [--workdir ПАПКА] [--console | --help | --version]\n"
                : "Usage: besedka [--workdir DIR] [--console | --help | --version]\n";
  const Result help = Run("--help", c.environment);
  EXPECT_EQ(0, help.status);
  // The usage ends in a line break, so the search from its size finds the end of the second line:
  // what is compared is the usage and the one sentence after it.
  EXPECT_EQ(usage + (c.russian ? "Собеседник, который говорит с вами по-русски и учится на "
                                 "каждом разговоре.\n"
                               : "A chat companion that talks with you in Russian and learns "
                                 "from every conversation.\n"),
            help.out.substr(0, help.out.find('\n', usage.size()) + 1));

  const Result unknown = Run("--frob", c.environment);
  EXPECT_EQ(2, unknown.status);
  EXPECT_EQ((c.russian ? "besedka: неизвестный параметр «--frob»\n"
                       : "besedka: unknown option '--frob'\n") +
                usage,
            unknown.err);

  const Result no_folder = Run("--workdir", c.environment);
  EXPECT_EQ(2, no_folder.status);
  EXPECT_EQ((c.russian ? "besedka: параметру «--workdir» нужна папка\n"
                       : "besedka: option '--workdir' needs a folder\n") +
                usage,
            no_folder.err);

  // The message names the resolved path, so the expected one is made canonical too; a temporary
  // folder reached through a symbolic link would otherwise not match.
  const std::string file = (std::filesystem::canonical(temp_.path()) / "Base/X.Dat").string();
  const Result not_folder = Run("--workdir Base/X.Dat --console", c.environment);
  EXPECT_EQ(1, not_folder.status);
  EXPECT_EQ((c.russian ? "besedka: Это не папка: " : "besedka: Not a folder: ") + file + "\n",
            not_folder.err);

  // Run() is tied to the fixture's folder, which has a Base. This case needs a folder without one,
  // so it calls RunBesedka directly and has to clear LANGUAGE itself.
  testing::TempFolder without_base;
  const Result missing = testing::RunBesedka(
      without_base, "--console", "LANGUAGE= " + std::string(c.environment), "/dev/null");
  EXPECT_EQ(1, missing.status);
  const std::string where = std::filesystem::canonical(without_base.path()).string();
  EXPECT_EQ(c.russian ? "besedka: в " + where +
                            " нет папки Base; выберите рабочую папку параметром --workdir ПАПКА\n"
                      : "besedka: no Base folder in " + where +
                            "; choose a working folder with --workdir DIR\n",
            missing.err);
}

// Fractions take the language's decimal separator: "0,06 с" in Russian, "0.06 s" in English.
TEST_P(ToolLocale, WritesTheTrainingTimeWithTheLanguagesDecimalSeparator) {
  const auto& c = GetParam();
  temp_.WriteBytes("lines.txt", "привет\nкак дела?\n\nпока\n");
  const Result result =
      Run("train lines.txt", std::string(c.environment) + " BESEDKA_RANDOM_SCRIPT=0");
  ASSERT_EQ(0, result.status) << result.err;
  // The search starts at the character before the closing line break, so it finds the break that
  // ends the line before. With "a\nb\n" it starts at index 2, finds the break at 1 and leaves
  // "b\n".
  const std::string last = result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1);
  // The time and the rate differ from run to run, so only their shape is checked: two decimal
  // places, the language's separator and a whole number of turns per second. The match must cover
  // the entire line, its break included.
  const std::regex expected(c.russian
                                ? "3 хода за [0-9]+,[0-9]{2} с: [0-9]+ ходов в секунду\\.\n"
                                : "3 turns in [0-9]+\\.[0-9]{2} s: [0-9]+ turns per second\\.\n");
  EXPECT_TRUE(std::regex_match(last, expected)) << last;
}

// A newcomer's log is empty: the command says so, on standard error, so that a pipe still gets
// the log's text alone.
TEST_P(ToolLocale, SaysThatAnEmptyLogIsEmpty) {
  const auto& c = GetParam();
  // The log exists but holds no bytes, which is not an error: the exit status stays 0.
  temp_.WriteBytes("Base/Log.Lorvan", "");
  const Result log = Run("base log", c.environment);
  EXPECT_EQ(0, log.status);
  EXPECT_EQ("", log.out);
  EXPECT_EQ(c.russian ? "Журнал бесед Base/Log.Lorvan пуст.\n"
                      : "The dialogue log Base/Log.Lorvan is empty.\n",
            log.err);
}

// The rows pin the order of precedence: LC_ALL over LC_MESSAGES over LANG. A language that is
// neither Russian nor English, German here, falls back to English. The names become test names, so
// they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Locales, ToolLocale,
    ::testing::Values(
        LocaleCase{"LangRussian", "LC_ALL= LANG=ru_RU.UTF-8", true},
        LocaleCase{"LangRussianWithoutCountry", "LC_ALL= LANG=ru", true},
        LocaleCase{"LcAllRussianOverEnglish", "LC_ALL=ru_RU.UTF-8 LANG=en_US.UTF-8", true},
        LocaleCase{"LcMessagesRussian", "LC_ALL= LANG=en_US.UTF-8 LC_MESSAGES=ru_RU.UTF-8", true},
        LocaleCase{"LangEnglish", "LC_ALL= LANG=en_US.UTF-8", false},
        LocaleCase{"LangGerman", "LC_ALL= LANG=de_DE.UTF-8", false},
        LocaleCase{"PlainC", "LC_ALL=C LANG=ru_RU.UTF-8", false},
        LocaleCase{"LcAllEnglishOverRussian", "LC_ALL=en_US.UTF-8 LANG=ru_RU.UTF-8", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolLanguageTest, CountsTakeTheRussianFormTheNumberNeeds) {
  // The last digit picks the form: 1 takes "запись", 2 to 4 "записи", the rest "записей". 11 goes
  // with the rest although it ends in 1, while 21 and 22 follow their last digit again.
  const std::vector<std::pair<int, std::string>> counts{
      {0, "0 записей"}, {1, "1 запись"},    {2, "2 записи"},   {4, "4 записи"},
      {5, "5 записей"}, {11, "11 записей"}, {21, "21 запись"}, {22, "22 записи"}};
  for (const auto& [count, words] : counts) {
    // The store is written anew for each count, so the records of one round do not add to the
    // next.
    WriteRecords(count);
    EXPECT_EQ("Base/Words.Dat: неправильных строк нет (всего " + words + ").\n",
              Run("base check", "LC_ALL= LANG=ru_RU.UTF-8").out);
  }
}

TEST_F(ToolLanguageTest, TheTrainingSummaryIsRussian) {
  // The blank line counts as a line but not as a turn, and it parts the dialogues: 4 lines, 3
  // turns, 2 dialogues.
  temp_.WriteBytes("lines.txt", "привет\nкак дела?\n\nпока\n");
  const Result result = Run("train lines.txt", "LC_ALL= LANG=ru_RU.UTF-8 BESEDKA_RANDOM_SCRIPT=0");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Обучение по " + (temp_ / "lines.txt").string() + ": 4 строки, 3 хода, 2 диалога.\n",
            result.out.substr(0, result.out.find('\n') + 1));
}

struct DecimalCase {
  double value;
  int places;
  const char* separator;
  // Null marks the value whose text is too long to spell out; it is checked by its length and its
  // ending.
  const char* written;
};

// Rounding may carry into the whole part (1.995 to one place is "2,0"), zero places leave the
// separator out, and large numbers get no grouping of thousands.
TEST(FormatDecimalTest, RoundsToThePlacesAndPutsTheSeparatorBetween) {
  for (const DecimalCase& c :
       {DecimalCase{0.06, 2, ",", "0,06"}, DecimalCase{0.064, 2, ".", "0.06"},
        DecimalCase{1.995, 1, ",", "2,0"}, DecimalCase{12345.678, 2, ",", "12345,68"},
        DecimalCase{0, 2, ",", "0,00"}, DecimalCase{-3.5, 1, ",", "-3,5"},
        DecimalCase{7.4, 0, ",", "7"}, DecimalCase{1e300, 2, ",", nullptr}}) {
    const std::string written = FormatDecimal(c.value, c.places, c.separator);
    // 1e300 has 301 digits before the separator; the separator and two places make 304. The digits
    // themselves are not compared, since a double only comes near that power of ten.
    if (c.written == nullptr) {
      // As large as a double gets: written out whole, not cut off.
      EXPECT_EQ(304u, written.size()) << written;
      EXPECT_EQ(",00", written.substr(written.size() - 3));
    } else {
      EXPECT_EQ(c.written, written) << c.value;
    }
  }
}

struct FillCase {
  const char* pattern;
  std::string filled;
};

// Every pattern gets the same two values. "%s" takes the next one and "%2$s" the second, so a
// translation can change their order. What cannot be filled stays as written: a lone "%", a "%d"
// (which uses up no value), a third "%s" and a number past the last value.
TEST(FillTest, PutsTheValuesInTurnOrWhereTheirNumbersSay) {
  for (const FillCase& c :
       {FillCase{"%s и %s", "a и b"}, FillCase{"%2$s, затем %1$s", "b, затем a"},
        FillCase{"100%", "100%"}, FillCase{"%d %s", "%d a"}, FillCase{"%s %s %s", "a b %s"},
        FillCase{"%3$s", "%3$s"}}) {
    EXPECT_EQ(c.filled, Fill(c.pattern, {"a", "b"})) << c.pattern;
  }
}

}  // namespace
}  // namespace besedka
