// The store read again after another writer: what it answers is the new file's, whether the old
// index was kept (the file only grew) or built again aside, and whether the file was read in
// stretches or whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "StoreFixture.h"
#include "StoreWalks.h"
#include "phrasebase/ChunkedRead.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/Record.h"
#include "support/BaseFolder.h"

namespace besedka::testing {
namespace {

// A store with repeated keys (the first must win), keys without answers, and chains of two
// depths, so that every search has a wrong answer a stale index would give.
Lines Store() {
  Lines lines{"Фразы"};
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i % 20);
    lines.push_back("КЛЮЧ " + n + "^Ответ " + std::to_string(i) + ";");
    lines.push_back("_ДАЛЬШЕ " + n + "^" + (i % 3 == 0 ? "" : "Да;"));
    lines.push_back("__ГЛУБЖЕ " + n + "^Нет;");
  }
  lines.push_back("ПУСТОЙ^");
  return lines;
}

Lines With(Lines lines, const Lines& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

struct RereadCase {
  const char* name;
  Lines before;
  Lines after;
};

void PrintTo(const RereadCase& c, std::ostream* os) { *os << c.name; }

std::vector<RereadCase> Rereads() {
  Lines changed_early = With(Store(), {"НОВЫЙ^Есть;"});
  changed_early[1] = "КЛЮЧ 0^";  // the first answer of a key gone: the next record answers
  Lines removed_early = With(Store(), {"НОВЫЙ^Есть;"});
  removed_early.erase(removed_early.begin() + 2);
  Lines shorter = Store();
  shorter.resize(40);
  return {
      {"Appended", Store(),
       With(Store(), {"НОВЫЙ^Есть;", "_ДАЛЬШЕ НОВЫЙ^Да;", "КЛЮЧ 3^Поздний;", "ПУСТОЙ^Теперь;"})},
      {"TheSameFileAgain", Store(), Store()},
      {"AnEarlierLineChanged", Store(), changed_early},
      {"AnEarlierLineRemoved", Store(), removed_early},
      {"Shorter", Store(), shorter},
  };
}

struct ReadWay {
  const char* name;
  ChunkedReadOptions options;
};

class StoreReread : public StoreFixture,
                    public ::testing::WithParamInterface<std::tuple<RereadCase, ReadWay>> {};

// Every search the lookup makes, over every key and chain of `lines`, against the walks.
void ExpectAnswersOf(PhraseStore& store, const Lines& utf8, const std::string& when) {
  Lines lines;
  for (const std::string& line : utf8) lines.push_back(Cp(line));
  for (int at = 1; at < static_cast<int>(lines.size()); ++at) {
    const std::optional<Record> record = ParseRecord(lines[static_cast<std::size_t>(at)]);
    if (!record) continue;
    const std::string whole(record->full_key);
    const std::string key(record->key);
    const std::string phrase = Cp("НУ ") + key + Cp(" ВОТ");
    const std::string at_line = when + ", the key of line " + std::to_string(at);
    EXPECT_EQ(store.FirstWithWholeKey(whole),
              WalkFirst(lines, [&](const Record& r) { return r.full_key == whole; }))
        << at_line;
    EXPECT_EQ(store.FirstWithKey(key),
              WalkFirst(lines, [&](const Record& r) { return r.key == key; }))
        << at_line;
    EXPECT_EQ(store.FirstAnsweringKeyIn(phrase), WalkKeySearch(lines, phrase)) << at_line;
    for (int depth = 1; depth <= 2; ++depth) {
      const StoreIndex::ChainStep got = store.FollowChain(at - 1, depth, phrase);
      const StoreIndex::ChainStep want = WalkChain(lines, at - 1, depth, phrase);
      EXPECT_EQ(got.found, want.found) << at_line << " depth " << depth;
      EXPECT_EQ(got.line, want.line) << at_line << " depth " << depth;
    }
  }
}

TEST_P(StoreReread, AnswersWhatTheNewFileHolds) {
  const auto& [rewrite, way] = GetParam();
  PhraseStore store(folder_ / "Base/Words.Dat");
  store.SetReadOptions(way.options);
  Write("Base/Words.Dat", rewrite.before);
  store.Current();
  // Twice over, so that the index is built (or its build aside taken) before the rewrite.
  ExpectAnswersOf(store, rewrite.before, "before");
  ExpectAnswersOf(store, rewrite.before, "before, again");
  Write("Base/Words.Dat", rewrite.after);
  EXPECT_EQ(Utf8Entries(store.Current().Entries()), rewrite.after);
  EXPECT_EQ(store.reads(), 2u);
  ExpectAnswersOf(store, rewrite.after, "after");
  ExpectAnswersOf(store, rewrite.after, "after, again");
  // A change after the read goes on from whichever index the read left.
  store.Append(Cp("КЛЮЧ 1^Самый поздний;"));
  ExpectAnswersOf(store, With(rewrite.after, {"КЛЮЧ 1^Самый поздний;"}), "after an append");
}

INSTANTIATE_TEST_SUITE_P(
    Rewrites, StoreReread,
    ::testing::Combine(::testing::ValuesIn(Rereads()),
                       ::testing::Values(ReadWay{"Whole", {.threads = 1}},
                                         ReadWay{"InStretches",
                                                 {.stretch_bytes = 256, .threads = 3}})),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace besedka::testing
