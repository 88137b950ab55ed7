// The real terminal chat ended while the save of what it just learned is still being written: by
// "/exit", by the end of its input and by SIGTERM. Each end waits for the save, so the phrase store
// and the fallback file hold the learned phrase once the process is gone; SIGTERM still ends the
// process as the signal does.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "phrasebase/PhraseList.h"
#include "support/ConsoleProcess.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;

enum class End { kExitCommand, kEndOfInput, kTerminate };

struct EndCase {
  const char* name;
  End end;
  int status;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class SavesAtExit : public ::testing::TestWithParam<EndCase> {};

TEST_P(SavesAtExit, TheEndWaitsForTheLearnedPhraseToBeSaved) {
  TempFolder temp;
  const fs::path root = fs::canonical(temp.path());
  // Large enough that its save is still being written when the end comes.
  PhraseList store;
  store.Append(Utf8ToCp1251("Фразы"));
  for (int i = 0; i < 60000; ++i) {
    store.Append(Utf8ToCp1251("ЗАПИСЬ НОМЕР ") + std::to_string(i) + "^" +
                 Utf8ToCp1251("Ответ на неё;"));
  }
  fs::create_directories(root / "Base");
  store.Save(root / "Base/Words.Dat");
  temp.WritePlainLines("Base/W1.Dat", {"Не знаю."});
  temp.WritePlainLines("Base/W2.Dat", {"Понятно."});
  for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat", "Log.Lorvan"}) {
    temp.WritePlainLines(std::string("Base/") + name, {"Строка."});
  }

  ConsoleProcess chat(root);
  chat.Loaded();
  ASSERT_EQ("Понятно.", chat.Say("привет").reply.value_or("<none>"));
  ASSERT_EQ("Понятно.", chat.Say("совсем новая фраза").reply.value_or("<none>"));
  switch (GetParam().end) {
    case End::kExitCommand:
      chat.Send("/exit");
      break;
    case End::kEndOfInput:
      break;
    case End::kTerminate:
      ASSERT_EQ(0, ::kill(chat.pid(), SIGTERM));
      break;
  }
  EXPECT_EQ(GetParam().status, chat.Finish()) << chat.err();
  EXPECT_EQ(std::string::npos, chat.err().find("Cannot")) << chat.err();

  PhraseList saved;
  saved.Load(root / "Base/Words.Dat");
  ASSERT_EQ(store.Count() + 1, saved.Count());
  EXPECT_EQ(Utf8ToCp1251("_СОВСЕМ НОВАЯ ФРАЗА.^"), saved.Get(saved.Count() - 1));
  PhraseList statements;
  statements.Load(root / "Base/W2.Dat");
  EXPECT_EQ(Utf8ToCp1251("Совсем новая фраза."), statements.Get(statements.Count() - 1));
}

INSTANTIATE_TEST_SUITE_P(Ends, SavesAtExit,
                         ::testing::Values(EndCase{"ExitCommand", End::kExitCommand, 0},
                                           EndCase{"EndOfInput", End::kEndOfInput, 0},
                                           EndCase{"Terminate", End::kTerminate, 128 + SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace besedka::testing
