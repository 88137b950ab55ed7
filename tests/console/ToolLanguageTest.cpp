// The phrase store tool speaks the user's language: Russian when the locale's language is
// Russian (whether or not that locale is generated on the machine), English otherwise; the
// files' own error texts stay as they are in every language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "ui/console/Translation.h"

namespace besedka {
namespace {

using Result = testing::ProgramResult;

struct LocaleCase {
  const char* name;
  const char* environment;  // over LC_ALL=C; LANGUAGE is always cleared
  bool russian;
};

class ToolLanguageTest : public testing::BaseFolderTest<> {
 protected:
  ToolLanguageTest() { testing::WriteSmallBase(temp_); }

  Result Run(const std::string& arguments, const std::string& environment) {
    return testing::RunBesedka(temp_, arguments, "LANGUAGE= " + environment, "/dev/null");
  }

  // A store of `count` regular records.
  void WriteRecords(int count) {
    std::vector<std::string> lines{"Phrases"};
    for (int i = 0; i < count; ++i) lines.push_back("КЛЮЧ" + std::to_string(i) + "^Ответ.;");
    Write("Words.Dat", lines);
  }
};

class ToolLocale : public ToolLanguageTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(ToolLocale, PrintsMessagesSummariesAndHelpInTheLocalesLanguage) {
  const auto& c = GetParam();
  WriteRecords(2);
  const Result check = Run("base check", c.environment);
  EXPECT_EQ(0, check.status) << check.err;
  EXPECT_EQ(c.russian ? "Base/Words.Dat: неправильных строк нет (всего 2 записи).\n"
                      : "Base/Words.Dat: no irregular lines among 2 records.\n",
            check.out);

  const Result help = Run("train --help", c.environment);
  EXPECT_EQ(c.russian ? "Использование: besedka train [--save-every N] [--dialogue-lines N] "
                        "[--encoding utf-8|cp1251] ФАЙЛ"
                      : "Usage: besedka train [--save-every N] [--dialogue-lines N] "
                        "[--encoding utf-8|cp1251] FILE",
            help.out.substr(0, help.out.find('\n')));

  const Result usage = Run("base frob", c.environment);
  EXPECT_EQ(2, usage.status);
  EXPECT_EQ(
      c.russian
          ? "besedka base: неизвестная команда «frob»\n"
            "Использование: besedka base stats|export|import|forget|check|log|backup|restore ...\n"
          : "besedka base: unknown command 'frob'\n"
            "Usage: besedka base stats|export|import|forget|check|log|backup|restore ...\n",
      usage.err);

  // The files' error texts are the same in every language.
  const Result missing = Run("train missing.txt", c.environment);
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ("besedka: Cannot open file " + (temp_ / "missing.txt").string() + "\n", missing.err);
}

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
  const std::vector<std::pair<int, std::string>> counts{
      {0, "0 записей"}, {1, "1 запись"},    {2, "2 записи"},   {4, "4 записи"},
      {5, "5 записей"}, {11, "11 записей"}, {21, "21 запись"}, {22, "22 записи"}};
  for (const auto& [count, words] : counts) {
    WriteRecords(count);
    EXPECT_EQ("Base/Words.Dat: неправильных строк нет (всего " + words + ").\n",
              Run("base check", "LC_ALL= LANG=ru_RU.UTF-8").out);
  }
}

TEST_F(ToolLanguageTest, TheTrainingSummaryIsRussian) {
  temp_.WriteBytes("lines.txt", "привет\nкак дела?\n\nпока\n");
  const Result result = Run("train lines.txt", "LC_ALL= LANG=ru_RU.UTF-8 BESEDKA_RANDOM_SCRIPT=0");
  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_EQ("Обучение по " + (temp_ / "lines.txt").string() + ": 4 строки, 3 хода, 2 диалога.\n",
            result.out.substr(0, result.out.find('\n') + 1));
}

struct FillCase {
  const char* pattern;
  std::string filled;
};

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
