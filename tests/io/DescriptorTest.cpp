/*
 * Checks on real files in a temporary folder that an open descriptor has one owner at a time,
 * however often it is moved, and is closed when that owner leaves scope. Writing and closing tell
 * their outcome as a bool.
 */
#include "io/Descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "support/TempFolder.h"

namespace besedka {
namespace {

// F_GETFD only reads the descriptor's flags, so asking changes nothing; on a closed number it
// fails with EBADF.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(Descriptor, OpensCloseOnExecAndClosesOnceWhereverItWasMoved) {
  testing::TempFolder temp;
  // Kept outside the block so that the number can still be probed after all three guards are gone.
  int fd = -1;
  {
    Descriptor first = Descriptor::Open(temp / "f.txt", O_WRONLY | O_CREAT, 0600);
    ASSERT_TRUE(first.valid());
    fd = first.get();
    EXPECT_NE(0, ::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    Descriptor second = std::move(first);
    EXPECT_FALSE(first.valid());  // a guard moved from owns nothing
    EXPECT_EQ(fd, second.get());
    Descriptor third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_FALSE(Descriptor::Open(temp / "missing" / "f.txt", O_RDONLY).valid());
}

TEST(Descriptor, WritesEveryByteAndCloseReportsTheOutcome) {
  testing::TempFolder temp;
  Descriptor file = Descriptor::Open(temp / "f.txt", O_WRONLY | O_CREAT, 0600);
  const std::string bytes(1 << 20, 'z');
  EXPECT_TRUE(file.WriteAll(bytes));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(file.valid());
  EXPECT_TRUE(file.Close());  // closing what is closed is no error, and closes nothing else
  EXPECT_EQ(bytes, temp.ReadBytes("f.txt"));

  // The file exists and opens, but write on an O_RDONLY descriptor fails, which must come back as
  // false.
  Descriptor read_only = Descriptor::Open(temp / "f.txt", O_RDONLY);
  EXPECT_FALSE(read_only.WriteAll("x"));
}

}  // namespace
}  // namespace besedka
