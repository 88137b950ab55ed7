#include "phrasebase/StoreIndex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StoreWalks.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"

namespace besedka {
namespace {

using Lines = StoreIndex::Lines;

using testing::WalkChain;
using testing::WalkFirst;
using testing::WalkKeySearch;

// ---- Fixed cases
// ---------------------------------------------------------------------------------

TEST(StoreIndexTest, KeySearchTakesTheFirstInFileOrderNotThePlaceInThePhrase) {
  const Lines lines{"HEADER^A;", "CAT^x;", "DOG^", "DOG^y;", "_BIRD^z;", "BIRD^w;"};
  StoreIndex index;
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "A DOG"), 3);  // walked
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "BIRD DOG CAT"), 1);
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "BIRD DOG"), 3);  // 2 has no answer
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "A BIRD"), 5);    // 4 is deeper
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "_BIRD"), 4);
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "HEADER"), -1);  // line 0 is never a record
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, ""), -1);
}

// A substring that is a key but fails the fragment test ("AAB" in "AAAB": the attempt that fails
// at the third A does not restart there) is confirmed, not taken on the substring's word.
TEST(StoreIndexTest, KeySearchConfirmsEveryCandidateWithTheFragmentTest) {
  const Lines lines{"H", "AAB^no;", "AB^yes;"};
  StoreIndex index;
  for (int query = 0; query < 2; ++query) {
    EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "AAAB"), 2) << query;
    EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "XAAB"), 1) << query;
  }
}

// Keys whose polynomial hashes modulo 2^64 collide whatever the odd base (a Thue-Morse word of
// 2048 letters and its complement) are still told apart by their text.
TEST(StoreIndexTest, KeysWithEqualHashesAreToldApart) {
  std::string word(2048, 'A');
  std::string complement(2048, 'B');
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (__builtin_popcountll(i) % 2 == 1) std::swap(word[i], complement[i]);
  }
  const Lines lines{"H", word + "^first;", complement + "^second;"};
  StoreIndex index;
  // The first query of each kind walks the lines; the later ones use the index.
  for (int query = 0; query < 2; ++query) {
    EXPECT_EQ(index.FirstAnsweringKeyIn(lines, complement), 2) << query;
    EXPECT_EQ(index.FirstAnsweringKeyIn(lines, word), 1) << query;
    EXPECT_EQ(index.FirstWithWholeKey(lines, complement), 2) << query;
    EXPECT_EQ(index.FirstWithKey(lines, complement), 2) << query;
  }
}

TEST(StoreIndexTest, MovingTheFirstRecordOfAKeyHandsItsPlaceToTheNextOne) {
  Lines lines{"H", "KEY^", "OTHER^o;", "_KEY^a;", "KEY^b;"};
  StoreIndex index;
  // Twice each, so that the index is built before the move and must follow it.
  for (int query = 0; query < 2; ++query) {
    ASSERT_EQ(index.FirstWithKey(lines, "KEY"), 1);
    ASSERT_EQ(index.FirstWithWholeKey(lines, "KEY"), 1);
    ASSERT_EQ(index.FirstAnsweringKeyIn(lines, "KEY"), 4);
  }

  // The learning move: the first record with the key gains an answer and goes to the end; its
  // place stays as an empty line.
  const std::string moved = lines[1];
  lines[1].clear();
  index.Blanked(lines, 1, moved);
  lines.push_back(moved + "new;");
  index.Appended(lines, static_cast<int>(lines.size()) - 1);

  EXPECT_EQ(index.FirstWithKey(lines, "KEY"), 3);  // the "_KEY" record
  EXPECT_EQ(index.FirstWithWholeKey(lines, "KEY"), 4);
  EXPECT_EQ(index.FirstAnsweringKeyIn(lines, "KEY"), 4);
  EXPECT_EQ(index.FirstWithWholeKey(lines, "OTHER"), 2);
  EXPECT_EQ(index.FirstWithKey(lines, "OTHER"), 2);
}

// ---- Random stores against the walks
// -------------------------------------------------------------

// Stores over a tiny alphabet, so that keys repeat, occur in phrases and fail the fragment test
// often, with every kind of irregular line; changed by appends and by the learning move while
// queries build the index's parts at random moments.
class RandomStore {
 public:
  explicit RandomStore(unsigned seed) : engine_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

  std::string Text(int longest) {
    static constexpr char kLetters[] = "AAB _";
    std::string text(static_cast<std::size_t>(Below(longest + 1)), ' ');
    for (char& c : text) c = kLetters[Below(4 + (Below(8) == 0 ? 1 : 0))];
    return text;
  }

  std::string Line() {
    switch (Below(12)) {
      case 0:
        return "";
      case 1:
        return std::string(static_cast<std::size_t>(Below(3)), '_') + Text(3);  // no caret
      case 2:
        return std::string(static_cast<std::size_t>(1 + Below(2)), '_') + "^A;";  // no key
      default:
        break;
    }
    std::string line(static_cast<std::size_t>(Below(2) == 0 ? 0 : Below(4)), '_');
    line += "AB"[Below(2)] + Text(3) + "^";
    for (int answers = Below(3); answers > 0; --answers) line += "x;";
    if (Below(6) == 0) line += "tail";
    return line;
  }

 private:
  std::mt19937 engine_;
};

// Removed lines are left empty in their places, where the walks over the lines with those empty
// lines stand for the walks over the file.
class StoreIndexAgreement : public ::testing::TestWithParam<unsigned> {};

// Queries of every kind at random, checked against the walks, with appends and moves between
// them; `index` may start with parts built.
void AgreeThroughChanges(RandomStore& random, unsigned seed, Lines& lines, StoreIndex& index) {
  for (int step = 0; step < 300; ++step) {
    const std::string text = random.Text(8);
    const int depth = 1 + random.Below(3);
    const int context = random.Below(static_cast<int>(lines.size()) + 3) - 2;
    const std::string at_step =
        "seed " + std::to_string(seed) + " step " + std::to_string(step) + " text '" + text + "'";
    switch (random.Below(5)) {
      case 0:
        ASSERT_EQ(index.FirstAnsweringKeyIn(lines, text), WalkKeySearch(lines, text)) << at_step;
        break;
      case 1:
        ASSERT_EQ(index.FirstWithWholeKey(lines, text),
                  WalkFirst(lines, [&](const Record& r) { return r.full_key == text; }))
            << at_step;
        break;
      case 2:
        ASSERT_EQ(index.FirstWithKey(lines, text),
                  WalkFirst(lines, [&](const Record& r) { return r.key == text; }))
            << at_step;
        break;
      case 3: {
        const StoreIndex::ChainStep got = index.FollowChain(lines, context, depth, text);
        const StoreIndex::ChainStep want = WalkChain(lines, context, depth, text);
        ASSERT_EQ(got.found, want.found) << at_step << " context " << context;
        ASSERT_EQ(got.line, want.line) << at_step << " context " << context;
        break;
      }
      default:
        if (random.Below(2) == 0 || lines.size() < 2) {
          const int first_new = static_cast<int>(lines.size());
          PhraseList list(lines);
          // Now and then a line break inside the appended text makes two lines.
          list.Append(random.Line() + (random.Below(5) == 0 ? "\r\n" + random.Line() : ""));
          lines = list.entries();
          index.Appended(lines, first_new);
        } else {
          // The header itself now and then, which renumbers every record.
          const int removed_at =
              random.Below(20) == 0 ? 0 : 1 + random.Below(static_cast<int>(lines.size()) - 1);
          const std::string removed = lines[static_cast<std::size_t>(removed_at)];
          if (removed_at > 0) {
            lines[static_cast<std::size_t>(removed_at)].clear();
          } else {
            lines.erase(lines.begin());
          }
          index.Blanked(lines, removed_at, removed);
          if (random.Below(2) == 0) {
            lines.push_back(removed + "y;");
            index.Appended(lines, static_cast<int>(lines.size()) - 1);
          }
        }
    }
  }
}

TEST_P(StoreIndexAgreement, AnswersAsTheWalksDoThroughAppendsAndMoves) {
  const unsigned seed = GetParam();
  RandomStore random(seed);
  Lines lines;
  for (int i = random.Below(30); i > 0; --i) lines.push_back(random.Line());
  StoreIndex index;
  AgreeThroughChanges(random, seed, lines, index);
}

// Built at once from keys made line by line beforehand, on one thread or several, and larger,
// so that the table's ranges are many: the same answers, and kept up to date the same way.
TEST_P(StoreIndexAgreement, BuiltFromTheLinesKeysAnswersAsTheWalksDo) {
  const unsigned seed = GetParam();
  RandomStore random(seed);
  Lines lines;
  for (int i = random.Below(3000); i > 0; --i) lines.push_back(random.Line());
  std::vector<StoreIndex::LineKeys> keys;
  for (const std::string& line : lines) keys.push_back(StoreIndex::KeysOf(line));
  StoreIndex index;
  index.BuildAll(lines, keys, 1 + seed % 3);
  ASSERT_TRUE(index.Complete());
  AgreeThroughChanges(random, seed, lines, index);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreIndexAgreement, ::testing::Range(1u, 41u));

}  // namespace
}  // namespace besedka
