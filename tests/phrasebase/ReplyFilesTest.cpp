/*
 * Checks that DrawReplyRow picks a row of a reply file by the number the random source gives, with
 * that number queued beforehand so that the result is fixed. An empty file gives an empty string,
 * while a missing one throws kCannotOpen with the resolved path.
 */
#include "phrasebase/ReplyFiles.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "StoreFixture.h"
#include "io/FileError.h"
#include "support/ExpectFileError.h"

namespace besedka::testing {
namespace {

using ReplyFile = StoreFixture;

struct DrawCase {
  int draw;
  const char* row;
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << "draw " << c.draw; }

// StoreFixture is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DrawReply : public StoreFixture, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawReply, TakesTheDrawnRowIndexZeroIncluded) {
  Write("Base/X.Dat", {"Фу.", "Некрасиво.", "Как грубо!"});
  random_.Queue({GetParam().draw});
  EXPECT_EQ(Utf(DrawReplyRow(work_, files::kRudeReplies, random_)), GetParam().row);
  // One number is requested, with the row count as its bound.
  EXPECT_EQ(random_.requests, std::vector<int>{3});
}

INSTANTIATE_TEST_SUITE_P(Rows, DrawReply,
                         ::testing::Values(DrawCase{0, "Фу."}, DrawCase{1, "Некрасиво."},
                                           DrawCase{2, "Как грубо!"}));

TEST_F(ReplyFile, EmptyReplyFileGivesTheEmptyString) {
  folder_.WriteBytes("Base/Povtor.Dat", "");
  EXPECT_EQ(DrawReplyRow(work_, files::kRepeatReplies, random_), "");
  // Even with no rows a number is requested, so the random source has to accept a bound of 0.
  EXPECT_EQ(random_.requests, std::vector<int>{0});
}

TEST_F(ReplyFile, MissingReplyFileThrowsCannotOpen) {
  EXPECT_FILE_ERROR(DrawReplyRow(work_, files::kLongReplies, random_), kCannotOpen,
                    work_.Resolve(files::kLongReplies));
}

}  // namespace
}  // namespace besedka::testing
