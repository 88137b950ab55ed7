// The forms `train` reads, each against a small fixture: the form told by the first bytes, the
// turns and the dialogue breaks each reader finds, the silence that ends a dialogue, and a file
// that breaks its form refused with where it breaks, nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "ui/console/DrawScript.h"
#include "ui/console/tool/SourceFormat.h"
#include "ui/console/tool/Train.h"
#include "ui/console/tool/TurnSource.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Result = testing::ProgramResult;

fs::path Fixture(const std::string& name) {
  return fs::path(BESEDKA_SOURCE_DIR) / "tests/console/fixtures" / name;
}

// What a reader gives, one entry each: "LINE: text" for a turn, "| LINE" for a break.
class Recorded final : public TurnSink {
 public:
  void Turn(const InputLine& turn) override {
    events.push_back(std::to_string(turn.number) + ": " + (turn.too_long ? "(long)" : turn.utf8));
  }
  void Break(std::size_t line) override { events.push_back("| " + std::to_string(line)); }
  Lines events;
};

struct DetectCase {
  const char* name;
  std::string head;
  SourceFormat format;
};

void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

class Detection : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detection, TellsTheFormFromTheFirstBytes) {
  EXPECT_EQ(SourceFormatName(GetParam().format),
            SourceFormatName(DetectSourceFormat(GetParam().head)));
}

INSTANTIATE_TEST_SUITE_P(
    Heads, Detection,
    ::testing::Values(
        DetectCase{"JsonObject", "{\n \"about\": \"x\",", SourceFormat::kTelegram},
        DetectCase{"JsonAfterByteOrderMark", "\xEF\xBB\xBF{\"name\": 1}", SourceFormat::kTelegram},
        DetectCase{"BracesAroundAPhrase", "{привет}\n", SourceFormat::kPlain},
        DetectCase{"Cue", "1\n00:00:01,000 --> 00:00:02,500\nПривет!\n", SourceFormat::kSubRip},
        DetectCase{"CueAfterBlankLinesWithCrLf", "\r\n\r\n12\r\n01:02:03.004 --> 01:02:04.000\r\n",
                   SourceFormat::kSubRip},
        DetectCase{"NumberOverAPhrase", "1\nдва\n", SourceFormat::kPlain},
        DetectCase{"DottedDateWithSender", "01.02.2023, 09:15 - Маша: Привет!\n",
                   SourceFormat::kWhatsApp},
        DetectCase{"BracketedDateWithSeconds", "[31.12.20, 22:15:03] Имя: текст\n",
                   SourceFormat::kWhatsApp},
        DetectCase{"AmericanClock", "12/31/20, 10:15 PM - Anna: hi\n", SourceFormat::kWhatsApp},
        DetectCase{"PhraseWithADate", "01.02.2023 был хороший день\n", SourceFormat::kPlain},
        DetectCase{"Phrases", "привет\nкак дела?\n", SourceFormat::kPlain},
        DetectCase{"Empty", "", SourceFormat::kPlain}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
  const char* name;
  const char* fixture;
  SourceFormat detected;
  int gap_minutes;
  int gap_seconds;
  Lines events;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class Reading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reading, GivesTheTurnsAndTheBreaksOfTheFixture) {
  const ReadCase& c = GetParam();
  const fs::path file = Fixture(c.fixture);
  LineSource input(file, InputEncoding::kDetect, kLongestImportLine);
  const SourceOptions options{.format = SourceFormat::kDetect,
                              .encoding = InputEncoding::kDetect,
                              .gap_minutes = c.gap_minutes,
                              .gap_seconds = c.gap_seconds,
                              .longest_line = kLongestImportLine};
  const SourceFormat format = FormatOf(input, options);
  ASSERT_EQ(SourceFormatName(c.detected), SourceFormatName(format));
  Recorded recorded;
  ReadTurns(input, file.string(), format, options, recorded);
  EXPECT_EQ(c.events, recorded.events);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Reading,
    ::testing::Values(
        // The call and the sticker are passed over; Маша's two messages are one turn, the text
        // of parts is one text; ten hours of silence, then the second chat, each start a new
        // dialogue.
        ReadCase{"Telegram",
                 "telegram.json",
                 SourceFormat::kTelegram,
                 360,
                 5,
                 {"12: Привет! Ты здесь?", "14: Да, здесь.", "18: Как дела?", "| 19",
                  "19: Добрый вечер.", "20: И тебе.", "| 27", "28: Алло?", "29: Слушаю."}},
        ReadCase{"TelegramWithALongerGap",
                 "telegram.json",
                 SourceFormat::kTelegram,
                 24 * 60,
                 5,
                 {"12: Привет! Ты здесь?", "14: Да, здесь.", "18: Как дела?", "19: Добрый вечер.",
                  "20: И тебе.", "| 27", "28: Алло?", "29: Слушаю."}},
        // The encryption note has no sender and the media note no text; a line without a date
        // goes on with Петя's message.
        ReadCase{"WhatsApp",
                 "whatsapp.txt",
                 SourceFormat::kWhatsApp,
                 360,
                 5,
                 {"2: Привет! Ты здесь?", "4: Да, здесь.", "7: Как дела?", "| 8",
                  "8: Добрый вечер.", "9: И тебе."}},
        ReadCase{"WhatsAppWithALongerGap",
                 "whatsapp.txt",
                 SourceFormat::kWhatsApp,
                 12 * 60,
                 5,
                 {"2: Привет! Ты здесь?", "4: Да, здесь.", "7: Как дела?", "8: Добрый вечер.",
                  "9: И тебе."}},
        // Markup is dropped, a cue's two lines are one turn, fourteen seconds of pause start a
        // new dialogue.
        ReadCase{"SubRip",
                 "subtitles.srt",
                 SourceFormat::kSubRip,
                 360,
                 5,
                 {"3: Привет!", "7: Здравствуй, как дела?", "12: Хорошо.", "| 16", "16: Кто здесь?",
                  "20: Никого."}},
        ReadCase{"SubRipWithALongerPause",
                 "subtitles.srt",
                 SourceFormat::kSubRip,
                 360,
                 14,
                 {"3: Привет!", "7: Здравствуй, как дела?", "12: Хорошо.", "16: Кто здесь?",
                  "20: Никого."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SubRipMarkup, IsRemovedButAngleBracketsOfTextStay) {
  Recorded recorded;
  {
    testing::TempFolder temp;
    temp.WriteBytes("a.srt",
                    "1\n00:00:01,000 --> 00:00:02,000\n<b>Да</b> <font color=\"red\">"
                    "нет</font>\n{\\i1}2 < 3{\\i0}\n");
    LineSource input(temp / "a.srt", InputEncoding::kDetect, kLongestImportLine);
    ReadTurns(input, "a.srt", SourceFormat::kSubRip, SourceOptions{.longest_line = 1000}, recorded);
  }
  EXPECT_EQ((Lines{"3: Да нет 2 < 3"}), recorded.events);
}

// A turn of many messages or lines longer than the source's longest line is given as too long,
// not held whole.
TEST(JoinedTurns, LongerThanTheLongestLineAreGivenAsTooLong) {
  testing::TempFolder temp;
  std::string chat;
  for (int i = 0; i < 50; ++i) chat += "01.02.2023, 09:15 - Маша: слово слово слово\n";
  chat += "01.02.2023, 09:16 - Петя: Да.\n";
  temp.WriteBytes("chat.txt", chat);
  LineSource input(temp / "chat.txt", InputEncoding::kDetect, 200);
  Recorded recorded;
  ReadTurns(input, "chat.txt", SourceFormat::kWhatsApp, SourceOptions{.longest_line = 200},
            recorded);
  EXPECT_EQ((Lines{"1: (long)", "51: Да."}), recorded.events);
}

// Each form's fixture taught as dialogues, through the run itself: the reader's breaks end the
// chains, and the summary names the form the content showed.
struct TaughtCase {
  const char* name;
  const char* fixture;
  const char* read_as;  // the summary's note after the file's name
  Lines records;        // the records added to the phrase store
};

void PrintTo(const TaughtCase& c, std::ostream* os) { *os << c.name; }

class Taught : public testing::BaseFolderTest<::testing::TestWithParam<TaughtCase>> {};

TEST_P(Taught, EachFormsFixtureTeachesItsDialoguesChains) {
  const TaughtCase& c = GetParam();
  testing::WriteSmallBase(temp_);
  Lines expected = Read("Words.Dat");
  const fs::path file = Fixture(c.fixture);
  DrawScript zeros({});
  const Result result = testing::Captured([&](std::ostream& out, std::ostream& err) {
    return Train(WorkFolder(temp_.path()), TrainOptions{.file = file, .dialogue = true}, zeros, out,
                 err);
  });
  ASSERT_EQ(0, result.status) << result.err;
  expected.insert(expected.end(), c.records.begin(), c.records.end());
  EXPECT_EQ(expected, Read("Words.Dat"));
  EXPECT_TRUE(
      result.out.starts_with("Trained on " + file.string() + " (" + c.read_as + ") as dialogues: "))
      << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Taught,
    ::testing::Values(TaughtCase{"Telegram",
                                 "telegram.json",
                                 "read as a Telegram export",
                                 {"ПРИВЕТ! ТЫ ЗДЕСЬ?^Да, здесь.;", "ДА, ЗДЕСЬ.^Как дела?;",
                                  "ДОБРЫЙ ВЕЧЕР.^И тебе.;", "АЛЛО?^Слушаю.;"}},
                      TaughtCase{"WhatsApp",
                                 "whatsapp.txt",
                                 "read as a WhatsApp chat",
                                 {"ПРИВЕТ! ТЫ ЗДЕСЬ?^Да, здесь.;", "ДА, ЗДЕСЬ.^Как дела?;",
                                  "ДОБРЫЙ ВЕЧЕР.^И тебе.;"}},
                      TaughtCase{"SubRip",
                                 "subtitles.srt",
                                 "read as SubRip subtitles",
                                 {"ПРИВЕТ!^Здравствуй, как дела?;",
                                  "ЗДРАВСТВУЙ, КАК ДЕЛА?^Хорошо.;", "КТО ЗДЕСЬ?^Никого.;"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  const char* fixture;
  const char* format;  // --format, or "" to let the content tell
  std::string where;   // after the file's name
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class Malformed : public testing::BaseFolderTest<::testing::TestWithParam<MalformedCase>> {
 protected:
  Malformed() {
    Write("Words.Dat", {"Запас", "ДА.^Да.;"});
    Write("W1.Dat", {"Не знаю."});
    Write("W2.Dat", {"Понятно."});
    for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat"}) {
      Write(name, {"Строка."});
    }
  }
};

TEST_P(Malformed, IsRefusedInOneLineNamingWhereItBreaksAndWritesNothing) {
  const MalformedCase& c = GetParam();
  const std::string before = Bytes("Words.Dat") + Bytes("W1.Dat") + Bytes("W2.Dat");
  const fs::path file = Fixture(c.fixture);
  for (const bool dialogue : {false, true}) {
    TrainOptions options{.file = file, .dialogue = dialogue};
    if (*c.format != '\0') options.format = *ParseSourceFormat(c.format);
    DrawScript zeros({});
    const Result result = testing::Captured([&](std::ostream& out, std::ostream& err) {
      return Train(WorkFolder(temp_.path()), options, zeros, out, err);
    });
    EXPECT_EQ(1, result.status) << dialogue;
    EXPECT_EQ("", result.out) << dialogue;
    EXPECT_EQ("besedka: " + file.string() + c.where + "; nothing was written.\n", result.err)
        << dialogue;
    EXPECT_EQ(before, Bytes("Words.Dat") + Bytes("W1.Dat") + Bytes("W2.Dat")) << dialogue;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Malformed,
    ::testing::Values(
        MalformedCase{"TelegramTwoCommas", "telegram-malformed.json", "",
                      " line 7, byte 135: the JSON of the Telegram export is broken here"},
        // An export cut short, as an interrupted copy leaves it.
        MalformedCase{"TelegramCutShort", "telegram-cut-short.json", "",
                      " line 12, byte 162: the JSON of the Telegram export breaks off here"},
        MalformedCase{"WhatsAppNoSuchDate", "whatsapp-malformed.txt", "",
                      " line 3: the date or time of this message is not real"},
        MalformedCase{"SubRipNumberWithoutTiming", "subtitles-malformed.srt", "",
                      " line 6: a subtitle's number is not followed by its time line"},
        // Told to read a form the file is not in.
        MalformedCase{"PlainTextAsTelegram", "tabs.txt", "telegram",
                      " line 1, byte 1: the JSON of the Telegram export is broken here"},
        MalformedCase{"PlainTextAsWhatsApp", "tabs.txt", "whatsapp",
                      " line 1: this is not a WhatsApp chat: the line has no date, time and "
                      "sender"},
        MalformedCase{"ChatAsSubtitles", "whatsapp.txt", "srt",
                      " line 1: a subtitle's number or time line was expected here"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace besedka
