/*
 * Checks on a real temporary folder that a file is replaced as a whole or not at all. A writer
 * collects the new content in a temporary file beside the target, Seal finishes it, and Install or
 * InstallIfAbsent puts it under the real name; Commit does this in one call, and
 * WriteFileAtomically covers the entire path. The tests look at the content, the mode and the
 * number of entries left in the folder, after success, after a refusal and after a writer is
 * dropped. Failures are expected as a FileError that names the path and the cause.
 */
#include "io/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "io/FileError.h"
#include "support/ExpectFileError.h"
#include "support/FileModes.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::ModeOf;
using testing::Umask;

// Hidden names are counted too, which is the point: temporary files begin with a dot, so a
// leftover one raises the count. Folders inside count as one entry and are not entered.
int EntriesIn(const fs::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

TEST(WriteFileAtomically, ReplacesTheWholeContentAndLeavesNoTemporaryFile) {
  testing::TempFolder temp;
  // The old content is far longer than the new, so writing over it in place without cutting it
  // would leave a tail.
  temp.WriteBytes("f.txt", std::string(10000, 'o'));
  // The explicit length of 7 keeps the bytes from the zero on; without it the string would end
  // after "new".
  const std::string bytes("new\0\xFF\r\n", 7);

  WriteFileAtomically(temp / "f.txt", bytes);

  EXPECT_EQ(bytes, temp.ReadBytes("f.txt"));
  EXPECT_EQ(1, EntriesIn(temp.path()));
}

TEST(WriteFileAtomically, ANewFileGetsExactlyTheModeWhateverTheUmaskAndAnOldOneKeepsItsOwn) {
  struct Case {
    mode_t umask;
    mode_t old_mode;
  };
  // The umask of a usual shell, none at all, and one that would take the owner's own bits away.
  for (const Case c : {Case{022, 0644}, Case{0, 0640}, Case{0277, 0604}}) {
    SCOPED_TRACE(c.umask);
    testing::TempFolder temp;
    // The umask belongs to the whole process, so it is put back before the checks and the next
    // round.
    const mode_t before = ::umask(c.umask);
    WriteFileAtomically(temp / "default.txt", "x");
    WriteFileAtomically(temp / "given.txt", "x", 0640);
    temp.WriteBytes("old.txt", "x");
    // WriteBytes created this file under the umask being tested; setting permissions afterwards is
    // not subject to it and gives exactly old_mode.
    fs::permissions(temp / "old.txt", fs::perms(c.old_mode));
    WriteFileAtomically(temp / "old.txt", "y");
    ::umask(before);
    EXPECT_EQ(0600u, ModeOf(temp / "default.txt"));
    EXPECT_EQ(0640u, ModeOf(temp / "given.txt"));
    EXPECT_EQ(c.old_mode, ModeOf(temp / "old.txt"));
    EXPECT_EQ("y", temp.ReadBytes("old.txt"));
  }
}

// Refused, a link is left as it is, and so is everything where it leads: the file, and a dead
// writer's temporary beside it that a save there would sweep away.
TEST(WriteFileAtomically, ARefusedLinkIsNeitherFollowedNorReplaced) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    testing::TempFolder temp;
    fs::create_directories(temp / "here");
    fs::create_directories(temp / "there");
    if (!dangling) temp.WriteBytes("there/real.txt", "the user's own");
    // The name has the form .<name>.tmp-<pid>-<number>. The pid is above the highest one Linux
    // hands out, so its writer can't be alive.
    temp.WriteBytes("there/.real.txt.tmp-999999999-0", "stale");
    fs::create_symlink(temp / "there" / "real.txt", temp / "here" / "link.txt");

    EXPECT_FILE_ERROR(WriteFileAtomically(temp / "here" / "link.txt", "new", 0600, Links::kRefuse),
                      kCannotCreate, temp / "here" / "link.txt");
    try {
      // The refusal has to come from the constructor, before there is anything to write or
      // install.
      AtomicFileWriter writer(temp / "here" / "link.txt", 0600, Links::kRefuse);
      ADD_FAILURE() << "a link was opened for writing";
    } catch (const FileError& error) {
      EXPECT_EQ(std::error_code(FileProblem::kSymbolicLink), error.cause());
    }

    EXPECT_TRUE(fs::is_symlink(temp / "here" / "link.txt"));
    EXPECT_EQ(1, EntriesIn(temp / "here"));
    // The stale temporary is there in both rounds, and the real file only when the link is not
    // dangling.
    EXPECT_EQ(dangling ? 1 : 2, EntriesIn(temp / "there"));
    EXPECT_EQ("stale", temp.ReadBytes("there/.real.txt.tmp-999999999-0"));
    if (!dangling) {
      EXPECT_EQ("the user's own", temp.ReadBytes("there/real.txt"));
    }
  }
}

TEST(WriteFileAtomically, RefusingLinksStillReplacesAFileAndSweepsItsOwnFolder) {
  testing::TempFolder temp;
  temp.WriteBytes("f.txt", "old");
  temp.WriteBytes(".f.txt.tmp-999999999-0", "stale");
  WriteFileAtomically(temp / "f.txt", "new", 0600, Links::kRefuse);
  EXPECT_EQ("new", temp.ReadBytes("f.txt"));
  // A count of one shows that the stale temporary went as well as the writer's own.
  EXPECT_EQ(1, EntriesIn(temp.path()));
}

TEST(WriteFileAtomically, WritesThroughALink) {
  testing::TempFolder temp;
  temp.WriteBytes("real.txt", "old");
  fs::create_symlink(temp / "real.txt", temp / "link.txt");

  WriteFileAtomically(temp / "link.txt", "new");

  EXPECT_TRUE(fs::is_symlink(temp / "link.txt"));
  EXPECT_EQ("new", temp.ReadBytes("real.txt"));
}

TEST(WriteFileAtomically, AFailureLeavesTheOldFileAndNamesThePath) {
  testing::TempFolder temp;
  // A folder in the file's place is refused before anything is written.
  fs::create_directories(temp / "busy" / "inside");
  EXPECT_FILE_ERROR(WriteFileAtomically(temp / "busy", "lost"), kCannotCreate, temp / "busy");
  EXPECT_TRUE(fs::is_directory(temp / "busy" / "inside"));
  EXPECT_EQ(1, EntriesIn(temp.path()));

  // A parent that is a file: nothing can be created below it.
  temp.WriteBytes("plain", "keep");
  EXPECT_FILE_ERROR(WriteFileAtomically(temp / "plain" / "x.txt", "lost"), kCannotCreate,
                    temp / "plain" / "x.txt");
  EXPECT_EQ("keep", temp.ReadBytes("plain"));
}

TEST(AtomicFileWriter, ASealedWriterChangesNothingUntilInstalledAndLeavesNothingWhenDropped) {
  testing::TempFolder temp;
  temp.WriteBytes("f.txt", "old");
  {
    // Leaving the block destroys the writer after Seal but without Install, which must remove its
    // temporary file.
    AtomicFileWriter writer(temp / "f.txt");
    writer.Write("dropped");
    writer.Seal();
    EXPECT_EQ("old", temp.ReadBytes("f.txt"));
  }
  EXPECT_EQ(1, EntriesIn(temp.path()));

  AtomicFileWriter writer(temp / "f.txt");
  writer.Write("new");
  const FileStamp stamp = writer.Seal();
  EXPECT_EQ("old", temp.ReadBytes("f.txt"));
  writer.Install();
  EXPECT_EQ("new", temp.ReadBytes("f.txt"));
  // The same inode means the sealed file itself was moved under the name, not copied, so the stamp
  // taken by Seal still identifies the installed file.
  EXPECT_EQ(stamp.inode, StampOf(temp / "f.txt")->inode);
  EXPECT_EQ(1, EntriesIn(temp.path()));
}

TEST(AtomicFileWriter, InstallIfAbsentNeverReplacesWhatIsThere) {
  testing::TempFolder temp;
  AtomicFileWriter first(temp / "f.txt");
  first.Write("first");
  first.Seal();
  // Another writer puts a file under the name meanwhile.
  temp.WriteBytes("f.txt", "theirs");
  EXPECT_FALSE(first.InstallIfAbsent());
  EXPECT_EQ("theirs", temp.ReadBytes("f.txt"));
  // The writer is still in scope here, so the refused call itself removed the temporary file, not
  // the destructor.
  EXPECT_EQ(1, EntriesIn(temp.path()));

  AtomicFileWriter second(temp / "g.txt", 0600);
  second.Write("mine");
  second.Seal();
  EXPECT_TRUE(second.InstallIfAbsent());
  EXPECT_EQ("mine", temp.ReadBytes("g.txt"));
  EXPECT_EQ(0600u, ModeOf(temp / "g.txt"));
  // These are f.txt and g.txt: a successful install leaves no second name for the new file.
  EXPECT_EQ(2, EntriesIn(temp.path()));
}

TEST(AtomicFileWriter, TwoWritersOfOnePathInOneProcessNeverShareATemporaryFile) {
  testing::TempFolder temp;
  temp.WriteBytes("f.txt", "old");
  AtomicFileWriter first(temp / "f.txt");
  AtomicFileWriter second(temp / "f.txt");
  // Interleaved pieces: with one shared temporary file each would see the other's bytes.
  first.Write("first-");
  second.Write("second-");
  first.Write("whole");
  second.Write("whole");
  // The old file and two temporaries. It also shows that opening the second writer did not sweep
  // away the first one's file, which is still in use.
  EXPECT_EQ(3, EntriesIn(temp.path()));
  first.Commit();
  EXPECT_EQ("first-whole", temp.ReadBytes("f.txt"));
  // Neither writer looks for the other's result, so the last commit wins with its whole content.
  second.Commit();
  EXPECT_EQ("second-whole", temp.ReadBytes("f.txt"));
  EXPECT_EQ(1, EntriesIn(temp.path()));
}

TEST(AtomicFileWriter, ATemporaryFileLeftUnderTheNextNameIsPassedOverNotWrittenInto) {
  testing::TempFolder temp;
  // A crashed run with this very pid left files under every name this process could pick next.
  const std::string prefix = ".f.txt.tmp-" + std::to_string(::getpid()) + "-";
  { AtomicFileWriter probe(temp / "f.txt"); }
  for (int n = 0; n < 50; ++n) temp.WriteBytes(prefix + std::to_string(n), "stale");
  WriteFileAtomically(temp / "f.txt", "new");
  EXPECT_EQ("new", temp.ReadBytes("f.txt"));
  // Unlike the stale files of a dead pid, these carry the pid of a running process, so they are
  // neither reused nor swept.
  for (int n = 0; n < 50; ++n) EXPECT_EQ("stale", temp.ReadBytes(prefix + std::to_string(n)));
}

// The reason a save failed is the system's, after the text the user knows.
TEST(AtomicFileWriter, AFailureSaysWhy) {
  testing::TempFolder temp;
  fs::create_directories(temp / "busy" / "inside");
  temp.WriteBytes("plain", "keep");
  struct Case {
    fs::path path;
    std::string why;
  };
  // The second and third cases differ in the parent: one is a plain file, the other does not exist
  // and is not created on the way.
  for (const Case& c :
       {Case{temp / "busy", "is a directory"}, Case{temp / "plain" / "x.txt", "not a directory"},
        Case{temp / "missing" / "x.txt", "no such file or directory"}}) {
    try {
      WriteFileAtomically(c.path, "lost");
      ADD_FAILURE() << c.path << " was written";
    } catch (const FileError& error) {
      EXPECT_EQ("Cannot create file " + c.path.string() + ": " + c.why, error.what());
    }
  }
}

TEST(AtomicFileWriter, AFileSizeLimitIsReportedAsAFileTooLarge) {
  testing::TempFolder temp;
  temp.WriteBytes("f.txt", "old");
  struct rlimit old {};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
  // error that can be reported.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  // Only the soft limit is lowered; a process may raise that again up to its hard limit, which
  // makes the restore below possible.
  limit.rlim_cur = 16;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // The text is kept and checked only after the limit is restored, because the limit holds for the
  // whole process and would also hit test output sent to a file.
  std::string message;
  try {
    // 64 bytes against a limit of 16: the temporary file can't be completed, so the old file must
    // stay and the partial one must go.
    WriteFileAtomically(temp / "f.txt", std::string(64, 'x'));
  } catch (const FileError& error) {
    message = error.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ("Cannot create file " + (temp / "f.txt").string() + ": file too large", message);
  EXPECT_EQ("old", temp.ReadBytes("f.txt"));
  EXPECT_EQ(1, EntriesIn(temp.path()));
}

}  // namespace
}  // namespace besedka
