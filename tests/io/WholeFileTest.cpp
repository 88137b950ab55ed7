/*
 * Checks reading a file whole, as one string or piece by piece through a callback, and the stamp
 * that tells one state of a file from another. Real files, folders, FIFOs and pipes are used,
 * since what may be opened depends on the kind of file, the size limit and whether streams are
 * allowed. Failures are expected as FileError with the path and the reason.
 */
#include "io/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/ExpectFileError.h"
#include "support/Printers.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;

TEST(ReadFileBytes, GivesEveryByteOfAFileLargerThanOnePiece) {
  testing::TempFolder temp;
  // 3 MiB needs several reads at the 1 MiB piece size seen below. The NUL, the 0xFF and the final
  // carriage return would expose code that stops at a terminator or translates text.
  std::string bytes(3u << 20, 'a');
  bytes[0] = '\0';
  bytes[bytes.size() / 2] = '\xFF';
  bytes.back() = '\r';
  temp.WriteBytes("big.dat", bytes);
  EXPECT_EQ(bytes, ReadFileBytes(temp / "big.dat"));
  temp.WriteBytes("empty.dat", "");
  EXPECT_EQ("", ReadFileBytes(temp / "empty.dat"));
}

TEST(ReadFileBytes, AMissingFileAFolderAndAFifoCannotBeOpened) {
  testing::TempFolder temp;
  fs::create_directories(temp / "folder");
  // Nobody writes to this FIFO: a plain blocking open for reading would wait forever, so a
  // regression here hangs the test instead of failing it.
  ASSERT_EQ(0, ::mkfifo((temp / "fifo").c_str(), 0600));
  for (const char* name : {"missing", "folder", "fifo"}) {
    EXPECT_FILE_ERROR(ReadFileBytes(temp / name), kCannotOpen, temp / name);
  }
}

TEST(ReadFileBytes, AFailureSaysWhy) {
  testing::TempFolder temp;
  fs::create_directories(temp / "folder");
  ASSERT_EQ(0, ::mkfifo((temp / "fifo").c_str(), 0600));
  temp.WriteBytes("big.dat", std::string(10, 'x'));
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"missing", "no such file or directory"},
               {"folder", "is a directory"},
               {"fifo", "not a regular file"},
               {"big.dat", "file too large"}};
  for (const auto& c : cases) {
    try {
      // The limit of 4 matters only to big.dat with its 10 bytes; the other three must give their
      // own reason, not the size.
      ReadFileBytes(temp / c.name, 4);
      ADD_FAILURE() << c.name << " was read";
    } catch (const FileError& error) {
      EXPECT_EQ("Cannot open file " + (temp / c.name).string() + ": " + c.why, error.what());
    }
  }
}

TEST(ReadFileBytes, APipeIsReadToItsEndOnlyWhenStreamsAreAllowedAndAFolderNever) {
  int ends[2];
  ASSERT_EQ(0, ::pipe(ends));
  // Five bytes fit in the pipe's buffer, so the write returns though nobody is reading yet. The
  // write end is closed next, as the reader would otherwise never meet the end of the stream.
  ASSERT_EQ(5, ::write(ends[1], "lines", 5));
  ::close(ends[1]);
  const fs::path pipe = "/dev/fd/" + std::to_string(ends[0]);
  // The refusal must also consume nothing: the call after it expects all five bytes from the same
  // pipe.
  EXPECT_FILE_ERROR(ReadFileBytes(pipe), kCannotOpen, pipe);
  EXPECT_EQ("lines", ReadFileBytes(pipe, 100, ReadFrom::kAnyStream));
  ::close(ends[0]);

  testing::TempFolder temp;
  EXPECT_FILE_ERROR(ReadFileBytes(temp.path(), 100, ReadFrom::kAnyStream), kCannotOpen,
                    temp.path());
}

TEST(ReadFileBytes, AFileLargerThanTheLimitCannotBeOpened) {
  testing::TempFolder temp;
  temp.WriteBytes("f.dat", "12345");
  // The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4.
  EXPECT_EQ("12345", ReadFileBytes(temp / "f.dat", 5));
  EXPECT_FILE_ERROR(ReadFileBytes(temp / "f.dat", 4), kCannotOpen, temp / "f.dat");
}

TEST(ReadWholeFile, HandsThePiecesInOrderAndStampsTheFileItRead) {
  testing::TempFolder temp;
  const std::string bytes = std::string(1u << 20, 'x') + "tail";
  temp.WriteBytes("f.dat", bytes);
  std::vector<std::size_t> sizes;
  std::string joined;
  const std::optional<FileStamp> stamp = ReadWholeFile(temp / "f.dat", [&](std::string_view piece) {
    sizes.push_back(piece.size());
    joined += piece;
  });
  EXPECT_EQ(bytes, joined);
  // 1048580 bytes arrive as one full piece of 1048576 and a rest of 4, with no empty piece at the
  // end.
  EXPECT_EQ((std::vector<std::size_t>{1u << 20, 4}), sizes);
  EXPECT_EQ(StampOf(temp / "f.dat"), stamp);
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), stamp->size);
}

TEST(StampOf, ChangesWithTheFileAndIsEmptyForNoFile) {
  testing::TempFolder temp;
  EXPECT_FALSE(StampOf(temp / "none").has_value());
  temp.WriteBytes("f.dat", "one");
  const auto before = StampOf(temp / "f.dat");
  ASSERT_TRUE(before.has_value());
  // The size goes from 3 to 5 bytes, so the stamps can differ even if both writes get the same
  // file time.
  temp.WriteBytes("f.dat", "three");
  EXPECT_NE(before, StampOf(temp / "f.dat"));
}

}  // namespace
}  // namespace besedka
