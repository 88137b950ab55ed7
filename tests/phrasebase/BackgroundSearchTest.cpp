// The window's search on its own thread: the rows it hands on are those a walk over the lines
// finds, only the newest request's rows are ever handed on, and a copy of the lines given up half
// made is never searched.
#include "phrasebase/BackgroundSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "SearchFixture.h"
#include "phrasebase/LineSearch.h"
#include "phrasebase/PhraseStore.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

using testing::Generated;
using testing::Lines;
using testing::Rows;
using testing::Walk;

// Every result handed on, in order, and how many had come when the owner last looked.
class Collector {
 public:
  BackgroundSearch::Done Done() {
    return [this](BackgroundSearch::Result result) {
      const std::lock_guard lock(mutex_);
      results_.push_back(std::move(result));
    };
  }
  std::vector<BackgroundSearch::Result> Taken() {
    const std::lock_guard lock(mutex_);
    return std::move(results_);
  }
  std::size_t Count() {
    const std::lock_guard lock(mutex_);
    return results_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<BackgroundSearch::Result> results_;
};

std::shared_ptr<const StoreEntries> EntriesOf(Lines lines) {
  return std::make_shared<const StoreEntries>(std::move(lines));
}

Rows SearchAndWait(BackgroundSearch& search, Collector& collector,
                   const std::shared_ptr<const StoreEntries>& entries, std::string_view utf8) {
  const std::uint64_t ticket = search.Search(entries, Utf8ToCp1251(utf8));
  search.Wait();
  std::vector<BackgroundSearch::Result> results = collector.Taken();
  EXPECT_FALSE(results.empty()) << utf8;
  if (results.empty()) return {};
  EXPECT_EQ(results.back().ticket, ticket) << utf8;
  EXPECT_EQ(results.back().entries, entries) << utf8;
  return results.back().rows;
}

TEST(BackgroundSearch, FindsWhatAWalkOverTheLinesFindsAsOneTypesAndErases) {
  const Lines lines = Generated(40'000);
  const auto entries = EntriesOf(lines);
  Collector collector;
  BackgroundSearch search(collector.Done());
  search.Prepare(entries);
  // Narrowed letter by letter, widened again, and searched afresh.
  for (const std::string_view text :
       {"п", "пр", "при", "прие", "приём", "при", "", "ДЕЛА ^", "дела ^", "ка", "OKAY.;", "ЕЖ",
        "ёж", "без знака", "_", "^\nК", "ничего такого"}) {
    EXPECT_EQ(SearchAndWait(search, collector, entries, text), Walk(lines, Utf8ToCp1251(text)))
        << text;
  }
}

TEST(BackgroundSearch, SearchesTheEntriesLeftAfterRemovalsByTheirNumbers) {
  const Lines lines = {"Фразы", "ПРИВЕТ.^Да;", "", "_КАК ДЕЛА?^", "ПОКА.^Привет;"};
  // The store's own form: the removed line kept in its place, marked.
  Lines cp1251;
  for (const std::string& line : lines) cp1251.push_back(Utf8ToCp1251(line));
  const auto held = std::make_shared<const Lines>(std::move(cp1251));
  const auto entries = std::make_shared<const StoreEntries>(
      held, *held, std::vector<bool>{false, false, true, false, false});
  ASSERT_EQ(entries->size(), 4u);
  Collector collector;
  BackgroundSearch search(collector.Done());
  EXPECT_EQ(SearchAndWait(search, collector, entries, "привет"), (Rows{1, 3}));
  EXPECT_EQ((*entries)[3], Utf8ToCp1251("ПОКА.^Привет;"));
}

TEST(BackgroundSearch, OnceANewerRequestIsMadeOnlyItsRowsAreHandedOn) {
  const Lines lines = Generated(200'000);
  const auto entries = EntriesOf(lines);
  Collector collector;
  BackgroundSearch search(collector.Done());
  // Keystrokes faster than the searches: each one gives up the one before.
  const std::vector<std::string_view> typed = {"п", "пр", "при", "ка", "к", "кот", "ответ"};
  std::uint64_t last = 0;
  std::size_t handed_before_last = 0;
  for (const std::string_view text : typed) {
    handed_before_last = collector.Count();
    last = search.Search(entries, Utf8ToCp1251(text));
  }
  search.Wait();
  const std::vector<BackgroundSearch::Result> results = collector.Taken();
  ASSERT_GT(results.size(), handed_before_last);
  for (std::size_t i = handed_before_last; i < results.size(); ++i) {
    EXPECT_EQ(results[i].ticket, last) << i;
  }
  EXPECT_EQ(results.back().rows, Walk(lines, Utf8ToCp1251(typed.back())));

  // Given up without a newer search: nothing more comes.
  search.Search(entries, Utf8ToCp1251("слово"));
  search.Cancel();
  const std::size_t handed = collector.Count();
  search.Wait();
  EXPECT_EQ(collector.Count(), handed);
}

TEST(BackgroundSearch, ACopyGivenUpHalfMadeIsMadeAgainForTheLinesItHadBefore) {
  const Lines first = Generated(2'000);
  const auto first_entries = EntriesOf(first);
  Lines second = Generated(300'000);
  second.push_back(Utf8ToCp1251("НИЧЕГО ТАКОГО^"));
  const auto second_entries = EntriesOf(second);
  Collector collector;
  BackgroundSearch search(collector.Done());
  search.Prepare(first_entries);
  search.Wait();
  // The second copy is given up for the first lines again, most likely while it is being made.
  search.Prepare(second_entries);
  EXPECT_EQ(SearchAndWait(search, collector, first_entries, "кот"),
            Walk(first, Utf8ToCp1251("кот")));
  EXPECT_EQ(SearchAndWait(search, collector, second_entries, "ничего такого"),
            Rows{static_cast<std::uint32_t>(second.size() - 1)});
}

TEST(BackgroundSearch, LetsGoOfTheLinesOnceDoneAndEndsWithASearchInHand) {
  const auto entries = EntriesOf(Generated(100'000));
  const std::weak_ptr<const StoreEntries> watched = entries;
  {
    Collector collector;
    auto search = std::make_unique<BackgroundSearch>(collector.Done());
    search->Search(entries, Utf8ToCp1251("при"));
    search->Wait();
    collector.Taken();
    // The thread keeps its searched copy, not the lines: the store stops copying for it.
    EXPECT_EQ(watched.use_count(), 1);
    search->Search(entries, Utf8ToCp1251("ка"));
    search.reset();
  }
  EXPECT_EQ(watched.use_count(), 1);
}

// The store goes on changing while its lines are searched, and after the search let go of them:
// the search never sees a line change under it (the ThreadSanitizer build runs this too).
TEST(BackgroundSearch, SearchesAStoreThatChangesMeanwhile) {
  Lines lines = Generated(100'000);
  PhraseStore store(lines);
  Collector collector;
  BackgroundSearch search(collector.Done());
  for (int round = 0; round < 4; ++round) {
    const std::shared_ptr<const StoreEntries> lent = store.Snapshot();
    search.Search(lent, Utf8ToCp1251("кот"));
    // Changed while the search runs: the store copies the lines first.
    store.Append(Utf8ToCp1251("КОТ И ДОМ^"));
    store.Remove(1 + round);
    search.Wait();
    std::vector<BackgroundSearch::Result> results = collector.Taken();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.back().rows, Walk(lines, Utf8ToCp1251("кот")));
    lines = store.Entries();
  }
  // Let go on the search's thread, with nothing else between the two threads: copied or not,
  // the change comes after the search's last read of the lines.
  search.Prepare(store.Snapshot());
  for (int i = 0; i < 200; ++i) store.Append(Utf8ToCp1251("ДОМ^"));
  search.Wait();
  EXPECT_EQ(SearchAndWait(search, collector, store.Snapshot(), "дом"),
            Walk(store.Entries(), Utf8ToCp1251("дом")));
}

}  // namespace
}  // namespace besedka
