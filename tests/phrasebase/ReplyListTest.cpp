// A flat file's entries counted by a walk and by kept counts, through appends of several lines.
#include "phrasebase/ReplyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace besedka {
namespace {

// Both lists start from the same four entries, but only one keeps counts. They must agree before
// the first append and after each later one.
TEST(ReplyListTest, KeptCountsAnswerAsTheWalkThroughAppends) {
  PhraseList start;
  for (const char* entry : {"A", "B", "A", ""}) start.Append(entry);
  ReplyList walked(start);
  ReplyList counted(start);
  counted.KeepCounts();
  const std::vector<std::string> appended = {"A", "C\r\nA", "", "B\nB"};
  const std::vector<std::string> probes = {"A", "B", "C", "", "D", "C\r\nA"};
  // There is one step more than there are appends, so the probes also run after the last append.
  for (std::size_t step = 0; step <= appended.size(); ++step) {
    for (const std::string& probe : probes) {
      ASSERT_EQ(walked.Occurrences(probe), counted.Occurrences(probe))
          << "step " << step << " probe '" << probe << "'";
    }
    if (step == appended.size()) break;
    walked.Append(appended[step]);
    counted.Append(appended[step]);
    ASSERT_EQ(walked.list().entries(), counted.list().entries());
  }
  // "A" stands twice at the start, comes once alone and once out of "C\r\nA". That text is stored
  // as two entries, so as a whole it occurs 0 times.
  EXPECT_EQ(4, counted.Occurrences("A"));
  EXPECT_EQ(3, counted.Occurrences("B"));
  EXPECT_EQ(0, counted.Occurrences("C\r\nA"));
}

}  // namespace
}  // namespace besedka
