// Two running copies of the real program on one Base folder, both learning at the same time:
// each gets a few hundred new phrases through its terminal, and both work through them at once.
// The later save wins, so what one copy learned may be lost to the other's save; that is by
// design. But neither may crash or report an error, every file must read back whole, and every
// record and every stored phrase must be one that a copy wrote, never half of one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/ConsoleProcess.h"
#include "engine/Turn.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "phrasebase/StorageForm.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kTurnsEach = 300;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A phrase that no built-in list, key or reply file knows: every turn draws a stock reply and
// learns. The copies' phrases differ, so that every record says which copy wrote it.
std::string PhraseOf(char copy, int turn) {
  return "реплика " + std::to_string(turn) + " копии " + std::string(1, copy);
}

TEST(TwoCopies, LearningAtTheSameTimeLeavesEveryFileWholeAndNoRecordTorn) {
  TempFolder temp;
  const fs::path root = fs::canonical(temp.path());
  const std::vector<std::string> w1 = {"Не знаю.", "А ты?"};
  const std::vector<std::string> w2 = {"Понятно.", "Как дела?"};
  temp.WritePlainLines("Base/Words.Dat", {"Фразы"});
  temp.WritePlainLines("Base/W1.Dat", w1);
  temp.WritePlainLines("Base/W2.Dat", w2);
  for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat", "Log.Lorvan"}) {
    temp.WritePlainLines(std::string("Base/") + name, {"Строка."});
  }

  // What a whole record or a whole stored phrase can be made of.
  std::set<std::string> shown;  // the phrases as shown: stored phrases and answers
  std::set<std::string> keys;   // the keys learned from them
  for (const auto& line : w1) shown.insert(Utf8ToCp1251(line));
  for (const auto& line : w2) shown.insert(Utf8ToCp1251(line));

  ConsoleProcess a(root);
  ConsoleProcess b(root);
  a.Loaded();
  b.Loaded();
  // All the input at once: each copy works through its lines as fast as it can, so the two
  // load and save the same files at the same time, interleaved as the scheduler likes.
  for (int turn = 0; turn < kTurnsEach; ++turn) {
    for (char copy : {'A', 'B'}) {
      const std::string phrase = PhraseOf(copy, turn);
      (copy == 'A' ? a : b).Send(phrase);
      const std::string cp = ShownForm(Utf8ToCp1251(phrase));
      shown.insert(cp);
      keys.insert(UpperCyrillic(cp));
    }
  }
  ASSERT_EQ(0, a.Finish()) << a.err();
  ASSERT_EQ(0, b.Finish()) << b.err();
  const std::string loaded = "Загрузка окончена\nЗагружено фраз выученных программой: 0\n";
  EXPECT_EQ(loaded, a.err()) << "no turn of copy A failed";
  EXPECT_EQ(loaded, b.err()) << "no turn of copy B failed";
  // One reply line per turn.
  EXPECT_EQ(kTurnsEach, std::count(a.out().begin(), a.out().end(), '\n'));
  EXPECT_EQ(kTurnsEach, std::count(b.out().begin(), b.out().end(), '\n'));

  // Each written file is exactly what the writer makes of its entries: no byte torn off. (A
  // file no turn wrote is still the plain text it started as.)
  for (const char* name : {"Words.Dat", "W1.Dat", "W2.Dat"}) {
    const std::string bytes = ReadBytes(root / "Base" / name);
    if (!bytes.starts_with("{\\rtf")) continue;
    EXPECT_EQ(WriteStorageForm(ReadStorageForm(bytes)), bytes) << name << " is not whole";
  }
  EXPECT_TRUE(ReadBytes(root / "Base" / "Words.Dat").starts_with("{\\rtf"));
  // Nothing but the files themselves is left in the folder.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(root / "Base")) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ((std::set<std::string>{"BigString.Dat", "Log.Lorvan", "Pause.Dat", "Povtor.Dat",
                                   "W1.Dat", "W2.Dat", "Words.Dat", "X.Dat"}),
            names);

  PhraseList store;
  store.Load(root / "Base" / "Words.Dat");
  ASSERT_GT(store.Count(), 1) << "something was learned";
  EXPECT_EQ("Фразы", Cp1251ToUtf8(store.Get(0)));
  for (int i = 1; i < store.Count(); ++i) {
    const std::string& line = store.Get(i);
    const auto record = ParseRecord(line);
    ASSERT_TRUE(record.has_value()) << "line " << i << " is no record: " << Cp1251ToUtf8(line);
    EXPECT_TRUE(keys.contains(std::string(record->key)))
        << "line " << i << " has a torn key: " << Cp1251ToUtf8(line);
    // After "^" come whole answers, each ended by ";".
    std::string_view answers = std::string_view(line).substr(record->caret + 1);
    while (!answers.empty()) {
      const auto end = answers.find(';');
      ASSERT_NE(std::string_view::npos, end) << "line " << i << " ends in half an answer";
      EXPECT_TRUE(shown.contains(std::string(answers.substr(0, end))))
          << "line " << i << " has a torn answer: " << Cp1251ToUtf8(line);
      answers.remove_prefix(end + 1);
    }
  }
  for (const char* name : {"W1.Dat", "W2.Dat"}) {
    PhraseList list;
    list.Load(root / "Base" / name);
    for (const auto& entry : list.entries()) {
      EXPECT_TRUE(shown.contains(entry)) << name << " holds a torn phrase: " << Cp1251ToUtf8(entry);
    }
  }
}

}  // namespace
}  // namespace besedka::testing
