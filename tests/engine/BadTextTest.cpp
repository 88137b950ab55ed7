// Bad text met by the core, each case with its outcome: every byte in a phrase, reserved
// characters made by the layout converter or arriving in the exchange file, an exchange file far
// too large for a reply, a phrase store of 10^5 irregular lines, RTF with 10^6 nested braces and
// a NUL byte inside an entry. None may crash or hang, and nothing learned may break the phrase
// store's grammar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ChatState.h"
#include "engine/Turn.h"
#include "io/FileError.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/Record.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/WorkFolder.h"
#include "selftalk/ExchangeFile.h"
#include "selftalk/ExchangePath.h"
#include "selftalk/SelfTalk.h"
#include "support/ExpectFileError.h"
#include "support/FakeTurnHost.h"
#include "support/ScriptedRandom.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "text/LayoutConverter.h"
#include "text/UpperCyrillic.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Lines = std::vector<std::string>;

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// A Base folder of our own and a turn over it. The previous reply is set, so that a phrase the
// store cannot answer is stored and learned; the view holds one earlier exchange.
class BadText : public ::testing::Test {
 protected:
  BadText() {
    temp_.WritePlainLines("Base/Words.Dat", {"Фразы", "КАК ДЕЛА?^Хорошо.;"});
    temp_.WritePlainLines("Base/W1.Dat", {"Не знаю.", "А ты?"});
    temp_.WritePlainLines("Base/W2.Dat", {"Понятно.", "Как дела?"});
    for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat"}) {
      temp_.WritePlainLines(std::string("Base/") + name, {"Строка."});
    }
    state_.PrevReply = state_.PrevReplyUpper = Cp("Понятно.");
    host_.view.Append(Cp("Привет."));
    host_.view.Append(Cp("Понятно."));
  }

  void Run() { RunTurn(state_, host_, TurnContext{folder_, store_, random_}); }
  PhraseList Load(const char* name) const {
    PhraseList list;
    list.Load(temp_ / (std::string("Base/") + name));
    return list;
  }
  Lines Bytes() const {
    return {temp_.ReadBytes("Base/Words.Dat"), temp_.ReadBytes("Base/W1.Dat"),
            temp_.ReadBytes("Base/W2.Dat")};
  }

  TempFolder temp_;
  WorkFolder folder_{temp_.path()};
  PhraseStore store_{folder_.Resolve("Base\\Words.Dat")};
  ScriptedRandom random_;
  FakeTurnHost host_;
  ChatState state_;
};

std::string AllBytesBut(std::string_view left_out) {
  std::string text;
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    if (left_out.find(static_cast<char>(byte)) == std::string_view::npos) {
      text += static_cast<char>(byte);
    }
  }
  return text;
}

TEST_F(BadText, APhraseOfEveryByteIsRefusedForItsReservedCharactersAndWritesNothing) {
  host_.input_line = AllBytesBut("");
  const Lines before = Bytes();
  Run();
  EXPECT_EQ(1, host_.refusals);
  EXPECT_EQ(2, host_.view.Count()) << "nothing is shown";
  EXPECT_EQ(before, Bytes());
}

// Every byte but the reserved ones: the control bytes are dropped (the tab made a space) and
// every other byte is a character like any other and comes back from disk as it went in.
TEST_F(BadText, APhraseOfEveryOtherByteIsLearnedWithoutItsControlBytes) {
  const std::string phrase = AllBytesBut("^_;\r\n");
  host_.input_line = phrase;
  random_.Queue({1});  // the gate skips the test for long input; every later draw is 0
  Run();
  ASSERT_EQ(0, host_.refusals);
  EXPECT_EQ(Cp("Понятно."), host_.view.Get(3));

  std::string printable;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte != 0x7F && byte != '^' && byte != '_' && byte != ';')
      printable += static_cast<char>(byte);
  }
  const std::string shown = ShownForm(" " + printable);
  const PhraseList store = Load("Words.Dat");
  ASSERT_EQ(3, store.Count());
  EXPECT_EQ("_" + UpperCyrillic(shown) + "^", store.Get(2));
  const auto record = ParseRecord(store.Get(2));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(UpperCyrillic(shown), record->key);
  EXPECT_FALSE(record->HasAnswer());
  EXPECT_EQ(shown, Load("W2.Dat").Get(2));
}

struct LayoutCase {
  const char* typed;      // on the Latin layout
  const char* converted;  // after one press (UTF-8)
  bool refused;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.typed; }

class LayoutThenSend : public BadText, public ::testing::WithParamInterface<LayoutCase> {};

// The converter makes ";" of "$" and leaves "_" as it is; such a line is refused when sent, as a
// typed one is. ":" of "^" is no reserved character.
TEST_P(LayoutThenSend, IsRefusedExactlyWhenTheConvertedLineHoldsAReservedCharacter) {
  const LayoutCase& c = GetParam();
  host_.input_line = ConvertLayout(c.typed);
  EXPECT_EQ(Cp(c.converted), host_.input_line);
  const Lines before = Bytes();
  Run();
  EXPECT_EQ(c.refused ? 1 : 0, host_.refusals);
  if (c.refused) {
    EXPECT_EQ(before, Bytes());
  }
  // Whatever was learned, every line of the store is a record.
  const PhraseList store = Load("Words.Dat");
  for (int i = 1; i < store.Count(); ++i) EXPECT_TRUE(ParseRecord(store.Get(i)).has_value());
}

INSTANTIATE_TEST_SUITE_P(Presses, LayoutThenSend,
                         ::testing::Values(LayoutCase{"$", ";", true},
                                           LayoutCase{"ghbdtn$", "привет;", true},
                                           LayoutCase{"ghb_dtn", "при_вет", true},
                                           LayoutCase{"^", ":", false},
                                           LayoutCase{"ghbdtn", "привет", false}));

// The exchange file is written by another program: the characters that structure the store are
// dropped when it is read, so the turn on its text learns nothing that could break a record; its
// lines make one phrase.
TEST_F(BadText, ReservedCharactersInTheExchangeFileNeverReachTheStore) {
  const ExchangeEnvironment environment{(temp_ / "data").string(), (temp_ / "home").string()};
  SelfTalk talk(ExchangePaths(folder_, environment));
  temp_.WriteBytes("data/besedka/drives/d/Txt.Dat", Cp("при^вет_;\r\nну;\r\n"));
  talk.Receive();
  EXPECT_EQ(Cp("привет\r\nну\r\n"), talk.Text());

  host_.mode = Mode::kCpuCpu;
  host_.exchange_text = talk.Text();
  random_.Queue({1});
  Run();
  const PhraseList store = Load("Words.Dat");
  EXPECT_EQ((Lines{Cp("Фразы"), Cp("КАК ДЕЛА?^Хорошо.;"), Cp("_ПРИВЕТ НУ.^")}), store.entries());
}

struct ExchangeSizeCase {
  const char* name;
  std::size_t size;
  bool taken;
};

void PrintTo(const ExchangeSizeCase& c, std::ostream* os) { *os << c.name; }

class ExchangeSize : public ::testing::TestWithParam<ExchangeSizeCase> {};

// A reply is one phrase. A file far larger is no reply: the tick reports it as a file it cannot
// read, takes nothing of it, and no turn runs on it. The file is made sparse: its size is what
// counts, and 100 MB of zeros need not be written.
TEST_P(ExchangeSize, AFileLargerThanAnyReplyIsNotTaken) {
  const ExchangeSizeCase& c = GetParam();
  TempFolder temp;
  const ExchangeEnvironment environment{(temp / "data").string(), (temp / "home").string()};
  SelfTalk talk(ExchangePaths(WorkFolder(temp.path()), environment));
  const fs::path file = temp / "data/besedka/drives/d/Txt.Dat";
  temp.WriteBytes("data/besedka/drives/d/Txt.Dat", "before\r\n");
  talk.Receive();
  ASSERT_EQ("before\r\n", talk.Text());

  temp.WriteBytes("data/besedka/drives/d/Txt.Dat", "a");
  ASSERT_EQ(0, ::truncate(file.c_str(), static_cast<off_t>(c.size)));
  if (c.taken) {
    talk.Receive();
    EXPECT_EQ(c.size, talk.Text().size());
    return;
  }
  EXPECT_FILE_ERROR(talk.Receive(), kCannotOpen, file);
  EXPECT_EQ("before\r\n", talk.Text()) << "the buffer keeps what it held";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ExchangeSize,
    ::testing::Values(ExchangeSizeCase{"TheLargestTaken", kLargestExchangeFile, true},
                      ExchangeSizeCase{"OneByteMore", kLargestExchangeFile + 1, false},
                      ExchangeSizeCase{"HundredMegabytes", 100u << 20, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every kind of line that readers pass over, 10^5 of them: the searches pass over them to the
// record after them, and learning keeps every one of them as it was.
// So many irregular lines are no phrase store: it still answers from what could be read, and
// learning leaves the file as it was.
TEST_F(BadText, AStoreOfAHundredThousandIrregularLinesAnswersAndIsNeverWrittenOver) {
  const Lines kinds = {"",  "без крышки",       "___", "^в начале",           "___^ни ключа;",
                       "_", "ключ без ответа^", "^",   "__вглубь без крышки;"};
  std::string bytes = Cp("Фразы\r\n");
  for (int i = 0; i < 100000; ++i)
    bytes += Cp(kinds[static_cast<std::size_t>(i) % kinds.size()]) + "\r\n";
  bytes += Cp("КЛЮЧ^Ответ.;\r\n");
  temp_.WriteBytes("Base/Words.Dat", bytes);
  ASSERT_EQ(100002, Load("Words.Dat").Count());

  host_.SetInput("ключ");
  Run();
  EXPECT_EQ(Cp("Ответ."), state_.Reply);

  host_.SetInput("новое");
  random_.Queue({1});
  Run();
  EXPECT_EQ(bytes, temp_.ReadBytes("Base/Words.Dat"));
}

struct BracesCase {
  const char* name;
  std::string rtf;
  Lines entries;
};

void PrintTo(const BracesCase& c, std::ostream* os) { *os << c.name; }

class DeepRtf : public ::testing::TestWithParam<BracesCase> {};

std::string Times(char c, std::size_t n) { return std::string(n, c); }

// Groups nest a million deep: read without recursion, in one pass, to the text inside.
TEST_P(DeepRtf, IsReadToItsText) {
  const BracesCase& c = GetParam();
  TempFolder temp;
  temp.WriteBytes("W2.Dat", c.rtf);
  PhraseList list;
  list.Load(temp / "W2.Dat");
  EXPECT_EQ(c.entries, list.entries());
}

constexpr std::size_t kMillion = 1000000;

INSTANTIATE_TEST_SUITE_P(
    Braces, DeepRtf,
    ::testing::Values(BracesCase{"Balanced",
                                 "{\\rtf1 " + Times('{', kMillion) + "\\'ce\\'f2\\'e2\\'e5\\'f2" +
                                     Times('}', kMillion) + "\\par}",
                                 {Cp("Ответ")}},
                      BracesCase{"NeverClosed",
                                 "{\\rtf1 " + Times('{', kMillion) + "text\\par more",
                                 {"text", "more"}},
                      BracesCase{"ClosedTooOften",
                                 "{\\rtf1 {{text}}" + Times('}', kMillion) + "after",
                                 {"text"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A NUL is a character like any other: a reply file's entry keeps it and all that follows, in
// plain text and in RTF, and a reply drawn from it is whole.
TEST_F(BadText, ANulByteInsideAnEntryIsKeptInTheReplyAndInTheFile) {
  temp_.WriteBytes("Base/W2.Dat", Cp("От\0вет.\r\n"s));
  host_.SetInput("что-то");
  random_.Queue({1});
  Run();
  EXPECT_EQ(Cp("От\0вет."s), state_.Reply);
  const PhraseList stored = Load("W2.Dat");
  EXPECT_EQ((Lines{Cp("От\0вет."s), Cp("Что-то.")}), stored.entries());
  EXPECT_NE(std::string::npos, temp_.ReadBytes("Base/W2.Dat").find("\\'00"))
      << "written as RTF, the NUL is escaped";
}

}  // namespace
}  // namespace besedka::testing
