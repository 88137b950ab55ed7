// `besedka base backup` and `restore`: every file of Base comes back byte for byte, the files
// replaced are kept as NAME.bak, and a damaged or unsafe archive, or a chat holding the folder,
// changes nothing at all.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "phrasebase/StorageForm.h"
#include "support/BaseFolder.h"
#include "support/RunBesedka.h"
#include "text/Cp1251.h"
#include "ui/console/tool/BaseArchive.h"
#include "ui/console/tool/BaseTool.h"

namespace besedka {
namespace {

using Result = testing::ProgramResult;
namespace fs = std::filesystem;

// One entry of an archive made by hand: a regular file unless `type` says otherwise.
struct Entry {
  // The constructor makes the short forms in the tables work: {"W1.Dat", bytes} gives a regular
  // file, and a link or a device spells out the later arguments in order. The parameters hide the
  // fields of the same name, so a constructor body added here would see the moved-from parameters,
  // not the fields.
  Entry(std::string name, std::string bytes, unsigned type = AE_IFREG, std::string link = {},
        bool hard = false)
      : name(std::move(name)),
        bytes(std::move(bytes)),
        type(type),
        link(std::move(link)),
        hard(hard) {}

  std::string name;
  std::string bytes;
  unsigned type = AE_IFREG;
  std::string link;   // the target of a symbolic link
  // Chooses how a non-empty `link` is stored. A hard link keeps the type AE_IFREG, so a reader
  // that looked at the file type alone would take it for an ordinary file.
  bool hard = false;  // `link` as a hard link
};

// Builds the archive directly with libarchive instead of WriteBaseBackup, so that a test can store
// names and entry types a backup would not hold. The function returns void because the ASSERT
// macros need that; a failed one leaves this helper but not the calling test, which goes on.
void WriteTarGz(const fs::path& path, const std::vector<Entry>& entries) {
  archive* a = archive_write_new();
  // The filter and the format have to be chosen before the archive is opened for writing.
  ASSERT_EQ(ARCHIVE_OK, archive_write_add_filter_gzip(a));
  ASSERT_EQ(ARCHIVE_OK, archive_write_set_format_pax_restricted(a));
  ASSERT_EQ(ARCHIVE_OK, archive_write_open_filename(a, path.c_str()));
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    // The name goes in as given, "../outside.txt" included: refusing it is the reader's task and
    // the thing under test.
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    if (e.hard) {
      archive_entry_set_hardlink(entry, e.link.c_str());
    } else if (!e.link.empty()) {
      archive_entry_set_symlink(entry, e.link.c_str());
    }
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    // A tar header stands before its data and carries the length, so the size has to be set before
    // the header is written; data beyond the declared size would not be stored.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    // libarchive's codes are zero for success and negative for trouble, the worse the lower:
    // ARCHIVE_WARN is -20 and ARCHIVE_FAILED -25. The comparison thus lets OK and a warning pass
    // and stops at a real failure.
    ASSERT_LE(ARCHIVE_WARN, archive_write_header(a, entry));
    if (!e.bytes.empty()) archive_write_data(a, e.bytes.data(), e.bytes.size());
    archive_entry_free(entry);
  }
  // Closing writes the end of the tar and flushes the gzip stream; until then the file on disk is
  // incomplete and must not be read.
  ASSERT_EQ(ARCHIVE_OK, archive_write_close(a));
  archive_write_free(a);
}

// Phrase files hold Windows-1251 text in the storage form, while the literals here are UTF-8, so
// each line is converted before the whole is wrapped.
std::string Rtf(const std::vector<std::string>& utf8) {
  std::vector<std::string> entries;
  for (const auto& line : utf8) entries.push_back(Utf8ToCp1251(line));
  return WriteStorageForm(entries);
}

class BackupTest : public testing::BaseFolderTest<> {
 protected:
  // Runs anew for each test, as gtest builds a fresh fixture every time. The nine files made here
  // are the ones listed in kBackedUp, and the messages with "9 files" and "8 files" count them, so
  // a file added here changes those as well.
  BackupTest() {
    temp_.WriteBytes("Base/Words.Dat", Rtf({"Запас", "ПРИВЕТ.^Здравствуй.;", "_КАК ДЕЛА?^"}));
    Write("W1.Dat", {"Не знаю.", "Привет."});
    Write("W2.Dat", {"Понятно."});
    Write("X.Dat", {"Грубо."});
    Write("Povtor.Dat", {"Опять?"});
    Write("BigString.Dat", {"Длинно."});
    Write("Pause.Dat", {"Ты где?"});
    temp_.WriteBytes("Base/Log.Lorvan", Rtf({"", std::string(80, '-'), "Беседа"}));
    // Not a phrase file: taken as it is, NUL byte and all.
    temp_.WriteBytes("Base/Notes.txt", std::string("заметки\0\xFF", 17));
  }

  // Calls the tool's entry function inside the test process and captures both streams and the
  // status. `args` is taken by value and owns the text that `views` points into, so it has to stay
  // alive until the call is over.
  Result Run(std::vector<std::string> args) {
    std::vector<std::string_view> views(args.begin(), args.end());
    return testing::Captured([&](std::ostream& out, std::ostream& err) {
      return RunBase(WorkFolder(temp_.path()), views, out, err);
    });
  }

  // Every file and link under the working folder, by relative path: what "nothing changed"
  // compares.
  std::map<std::string, std::string> Snapshot() const {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // directory is walked in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
      const std::string name = fs::relative(entry.path(), temp_.path()).string();
      // The lock file is the tool's own, made by whichever command takes the lock first.
      if (name == "Base/.besedka.lock") continue;
      // Links are asked about first because is_regular_file() follows them: a link to a file would
      // otherwise be recorded by its target's bytes and pass for a copy of it.
      if (entry.is_symlink()) {
        files[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file() && entry.file_size() > (1u << 20)) {
        // A sparse giant is compared by its size, not read.
        files[name] = std::to_string(entry.file_size()) + " bytes";
      } else if (entry.is_regular_file()) {
        files[name] = temp_.ReadBytes(name);
      } else {
        files[name] = "(folder)";
      }
    }
    return files;
  }

  // Lies beside Base, inside the working folder, so Snapshot covers it too and a refused command
  // that touched the archive would be noticed.
  std::string Archive() const { return (temp_ / "copy.tar.gz").string(); }
};

// Sorted by byte value, in which digits come before letters ("W2.Dat" before "Words.Dat"). The
// order matters: the test below compares this list with the order in which the archive's files are
// read back.
const std::vector<std::string> kBackedUp = {"BigString.Dat", "Log.Lorvan", "Notes.txt",
                                            "Pause.Dat",     "Povtor.Dat", "W1.Dat",
                                            "W2.Dat",        "Words.Dat",  "X.Dat"};

TEST_F(BackupTest, RestoreGivesBackEveryFileOfTheBackupByteForByte) {
  // What no backup holds: the lock, a save's temporary file, backups, a folder.
  temp_.WriteBytes("Base/.besedka.lock", "123\n");
  temp_.WriteBytes("Base/.Words.Dat.tmp-99", "half a save");
  temp_.WriteBytes("Base/Words.Dat.bak", "the store before");
  temp_.WriteBytes("Base/Old/Words.Dat", "elsewhere");
  temp_.WriteBytes("copy.tar.gz", "an older copy");
  std::map<std::string, std::string> saved;
  // Taken before the backup, so the later comparison is with the original bytes and not with
  // anything the tool wrote.
  for (const std::string& name : kBackedUp) saved[name] = Bytes(name);

  const Result backup = Run({"backup", Archive()});
  ASSERT_EQ(0, backup.status) << backup.err;
  EXPECT_EQ("Backed up 9 files of Base into " + Archive() + ".\n", backup.out);
  EXPECT_EQ("", backup.err);
  std::vector<std::string> names;
  for (const ArchivedFile& file : ReadBaseBackup(Archive())) names.push_back(file.name);
  EXPECT_EQ(kBackedUp, names);
  // Written whole in place of the old one, with no temporary file left beside it.
  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(temp_.path())) {
    beside.push_back(entry.path().filename().string());
  }
  // A directory iterator promises no order, so the names are sorted before the comparison; the
  // capital in "Base" puts it first.
  std::sort(beside.begin(), beside.end());
  EXPECT_EQ((std::vector<std::string>{"Base", "copy.tar.gz"}), beside);

  // Conversations went on: the store changed, a reply list is gone, a file came.
  temp_.WriteBytes("Base/Words.Dat", Rtf({"Запас", "ПОКА.^До встречи.;"}));
  // Kept because the restore has to move exactly these bytes to Words.Dat.bak, replacing the "the
  // store before" that was put there earlier.
  const std::string changed = Bytes("Words.Dat");
  // With W2.Dat gone, the restore writes nine files but replaces eight. That is where the two
  // counts in its message come from, and why no W2.Dat.bak may appear.
  fs::remove(temp_ / "Base/W2.Dat");
  temp_.WriteBytes("Base/New.Dat", "new");

  const Result restore = Run({"restore", Archive()});
  ASSERT_EQ(0, restore.status) << restore.err;
  EXPECT_EQ("Restored 9 files from " + Archive() +
                " into Base; the files as they were are kept as NAME.bak (8 files).\n",
            restore.out);
  EXPECT_EQ("", restore.err);
  for (const std::string& name : kBackedUp) EXPECT_EQ(saved[name], Bytes(name)) << name;
  EXPECT_EQ(changed, Bytes("Words.Dat.bak"));
  // W1.Dat was not changed after the backup, yet it gets a .bak as well: a file counts as replaced
  // because it exists, not because its content differs.
  EXPECT_EQ(saved["W1.Dat"], Bytes("W1.Dat.bak"));
  EXPECT_FALSE(fs::exists(temp_ / "Base/W2.Dat.bak"));
  // What the backup does not hold stays.
  EXPECT_EQ("new", Bytes("New.Dat"));
  EXPECT_EQ("elsewhere", Bytes("Old/Words.Dat"));
}

TEST_F(BackupTest, ABackupRefusedLeavesTheOlderCopyAsItWas) {
  struct Case {
    const char* name;
    // Puts the fault into Base just before the backup runs. The cases share one folder and their
    // effects add up: Huge.Dat is still there when the second case removes Words.Dat, and the
    // missing store is then what gets reported.
    std::function<void()> prepare;
    std::string err;
  };
  const std::string base = (temp_ / "Base").string();
  const Case cases[] = {
      {"a file larger than a restore takes",
       [&] {
         // Sparse: the size is there, the disk space is not.
         temp_.WriteBytes("Base/Huge.Dat", "");
         // 512 << 20 is 536870912 bytes, the 512 MB of the message, and the one added makes the
         // file the smallest that is too large.
         fs::resize_file(temp_ / "Base/Huge.Dat", (std::uintmax_t{512} << 20) + 1);
       },
       "besedka: " + base + "/Huge.Dat is larger than 512 MB; no backup was written\n"},
      {"no phrase store", [&] { fs::remove(temp_ / "Base/Words.Dat"); },
       "besedka: Cannot open file " + base + "/Words.Dat\n"},
  };
  for (const Case& c : cases) {
    temp_.WriteBytes("copy.tar.gz", "an older copy");
    c.prepare();
    // Taken after prepare(), so that the fault itself does not count as a change made by the
    // backup.
    const auto before = Snapshot();
    const Result result = Run({"backup", Archive()});
    EXPECT_EQ(1, result.status) << c.name;
    EXPECT_EQ("", result.out) << c.name;
    EXPECT_EQ(c.err, result.err) << c.name;
    EXPECT_EQ(before, Snapshot()) << c.name;
  }
}

struct DamageCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // The archive's entries; empty: `bytes` is the archive.
  std::vector<Entry> entries;
  std::string bytes;
  // What the line says after "besedka: ARCHIVE ".
  std::string says;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class RestoreRefusal : public BackupTest, public ::testing::WithParamInterface<DamageCase> {};

// A small whole store. Most refusal cases pair it with one bad entry, so the refusal can come from
// that entry and not from a missing store; its length is also the measure for the size limits
// further down.
const std::string kStore = Rtf({"Запас", "ПРИВЕТ.^Салют.;"});

TEST_P(RestoreRefusal, SaysWhyInOneLineAndChangesNothing) {
  const DamageCase& c = GetParam();
  // This is where "../outside.txt" would land if it were followed from Base. The file exists
  // beforehand with known bytes, so both overwriting it and removing it would show in the
  // snapshot.
  temp_.WriteBytes("outside.txt", "outside");
  if (c.entries.empty()) {
    temp_.WriteBytes("copy.tar.gz", c.bytes);
  } else {
    std::vector<Entry> entries = c.entries;
    // An absolute name points into the working folder, where the test can see it written.
    for (Entry& entry : entries) {
      // The temporary folder's path is not known when the table is written, so the table holds a
      // marker that is swapped here for the real path.
      if (entry.name == "ABSOLUTE") entry.name = (temp_ / "outside.txt").string();
    }
    WriteTarGz(Archive(), entries);
  }
  const auto before = Snapshot();
  const Result result = Run({"restore", Archive()});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ("", result.out);
  std::string says = c.says;
  // The expected message has to name the same real path; 8 is the length of the marker "ABSOLUTE".
  if (const auto at = says.find("ABSOLUTE"); at != std::string::npos) {
    says.replace(at, 8, (temp_ / "outside.txt").string());
  }
  EXPECT_EQ("besedka: " + Archive() + " " + says + "; nothing was restored\n", result.err);
  EXPECT_EQ(before, Snapshot());
}

// Gives the same bytes in every run, so a failure can be repeated. The unsigned arithmetic wraps
// at 32 bits by definition, and the top byte is taken because the low bits of such a generator
// repeat after short periods.
std::string PseudoRandomBytes(std::size_t size) {
  std::string bytes;
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes.push_back(static_cast<char>(seed >> 24));
  }
  return bytes;
}

// A real backup of a small Base cut short.
std::string TruncatedBackup() {
  testing::TempFolder folder;
  folder.WriteBytes("Base/Words.Dat", kStore);
  // Bytes that gzip can hardly shrink make up most of the archive, so the cut at half its length
  // falls inside this file's data. The start stays a proper gzip stream, hence "damaged or cut
  // short" and not "is not a .tar.gz archive".
  folder.WriteBytes("Base/W1.Dat", PseudoRandomBytes(5000));
  WriteBaseBackup(WorkFolder(folder.path()), folder / "a.tar.gz");
  const std::string whole = folder.ReadBytes("a.tar.gz");
  return whole.substr(0, whole.size() / 2);
}

// Each row gives entries or raw bytes, then the expected reason. "w1.dat" and "Words.Dat.BAK" show
// that names are judged without regard to letter case. The NUL in the log needs the explicit
// length 10, or the string would end before it. The escape character comes out as "?" so that a
// name cannot send commands to the terminal. The folder is stored as "Old" but reported as "Old/",
// as a tar directory entry is read back with a slash.
INSTANTIATE_TEST_SUITE_P(
    Archives, RestoreRefusal,
    ::testing::Values(
        DamageCase{"CutShort", {}, TruncatedBackup(), "is damaged or cut short"},
        DamageCase{"RandomBytes", {}, PseudoRandomBytes(4096), "is not a .tar.gz archive"},
        DamageCase{"Empty", {}, "", "is not a .tar.gz archive"},
        DamageCase{"StoreCutShort",
                   {{"Words.Dat", kStore.substr(0, kStore.size() - 3)}},
                   "",
                   "holds 'Words.Dat', which does not read as a whole phrase file"},
        DamageCase{"LogWithANulByte",
                   {{"Words.Dat", kStore}, {"Log.Lorvan", std::string("{\\rtf1 a\0}", 10)}},
                   "",
                   "holds 'Log.Lorvan', which does not read as a whole phrase file"},
        DamageCase{"ReplyListCutShort",
                   {{"Words.Dat", kStore}, {"w1.dat", Rtf({"Да."}).substr(0, 40)}},
                   "",
                   "holds 'w1.dat', which does not read as a whole phrase file"},
        DamageCase{"ParentFolder",
                   {{"Words.Dat", kStore}, {"../outside.txt", "x"}},
                   "",
                   "holds '../outside.txt', which is not a plain file name"},
        DamageCase{"AbsolutePath",
                   {{"Words.Dat", kStore}, {"ABSOLUTE", "x"}},
                   "",
                   "holds 'ABSOLUTE', which is not a plain file name"},
        DamageCase{"InAFolder",
                   {{"Base/Words.Dat", kStore}},
                   "",
                   "holds 'Base/Words.Dat', which is not a plain file name"},
        DamageCase{"Backslash",
                   {{"Words.Dat", kStore}, {"..\\outside.txt", "x"}},
                   "",
                   "holds '..\\outside.txt', which is not a plain file name"},
        DamageCase{"ControlCharacters",
                   {{"Words.Dat", kStore}, {"a\x1b[2Jb", "x"}},
                   "",
                   "holds 'a?[2Jb', which is not a plain file name"},
        DamageCase{"SymbolicLink",
                   {{"Words.Dat", kStore}, {"W1.Dat", "", AE_IFLNK, "../outside.txt"}},
                   "",
                   "holds 'W1.Dat', which is not a regular file"},
        DamageCase{"HardLink",
                   {{"Words.Dat", kStore}, {"W2.Dat", "", AE_IFREG, "Words.Dat", true}},
                   "",
                   "holds 'W2.Dat', which is not a regular file"},
        DamageCase{"Device",
                   {{"Words.Dat", kStore}, {"X.Dat", "", AE_IFCHR}},
                   "",
                   "holds 'X.Dat', which is not a regular file"},
        DamageCase{"Folder",
                   {{"Words.Dat", kStore}, {"Old", "", AE_IFDIR}},
                   "",
                   "holds 'Old/', which is not a regular file"},
        DamageCase{"LockFile",
                   {{"Words.Dat", kStore}, {".besedka.lock", "1\n"}},
                   "",
                   "holds '.besedka.lock', a file that no backup holds"},
        DamageCase{"Backup",
                   {{"Words.Dat", kStore}, {"Words.Dat.BAK", kStore}},
                   "",
                   "holds 'Words.Dat.BAK', a file that no backup holds"},
        DamageCase{"TwiceByLetterCase",
                   {{"Words.Dat", kStore}, {"WORDS.DAT", kStore}},
                   "",
                   "holds 'WORDS.DAT' twice"},
        DamageCase{"NoStore",
                   {{"W1.Dat", Rtf({"Да."})}},
                   "",
                   "holds no phrase store Words.Dat: it is no backup of a Base folder"}),
    [](const auto& info) { return info.param.name; });

// With S for the store's length, the entries take S, S + 1 and 1 bytes, 2S + 2 together. Each case
// sets one limit a single step too low: S for a file, 2S + 1 for the total, 2 for the number of
// files.
TEST_F(BackupTest, ArchivesOverTheLimitsAreRefused) {
  const std::size_t store = kStore.size();
  WriteTarGz(Archive(),
             {{"Words.Dat", kStore}, {"W1.Dat", std::string(store + 1, 'x')}, {"W2.Dat", "1"}});
  struct Case {
    const char* name;
    // Each case names one member; the others keep their defaults, which is why the messages still
    // speak of 1000 files or 1 GB.
    ArchiveLimits limits;
    ArchiveRefusal::Kind kind;
    std::string says;
  };
  const Case cases[] = {
      {"one file",
       {.file_bytes = store},
       ArchiveRefusal::Kind::kTooLarge,
       "holds 'W1.Dat', larger than " + std::to_string(store) + " bytes"},
      {"all of them",
       {.total_bytes = 2 * store + 1},
       ArchiveRefusal::Kind::kTooMuch,
       "holds more than 1000 files or more than " + std::to_string(2 * store + 1) + " bytes"},
      {"how many",
       {.files = 2},
       ArchiveRefusal::Kind::kTooMuch,
       "holds more than 2 files or more than 1 GB"},
  };
  for (const Case& c : cases) {
    try {
      ReadBaseBackup(Archive(), c.limits);
      // Reached when nothing was thrown; without it an archive wrongly accepted would pass in
      // silence.
      ADD_FAILURE() << c.name << ": taken";
    } catch (const ArchiveRefusal& refusal) {
      EXPECT_EQ(c.kind, refusal.kind()) << c.name;
      EXPECT_EQ(Archive() + " " + c.says, refusal.what()) << c.name;
    }
  }
  // The same archive with each limit exactly met is read, so the limits are inclusive. W1.Dat is a
  // run of "x" here and still accepted: ReadBaseBackup does not judge whether a phrase file is
  // whole.
  EXPECT_EQ(3u, ReadBaseBackup(Archive(),
                               {.file_bytes = store + 1, .total_bytes = 2 * store + 2, .files = 3})
                    .size());
  // A backup never writes what a restore would refuse.
  temp_.WriteBytes("old.tar.gz", "old");
  EXPECT_THROW(WriteBaseBackup(WorkFolder(temp_.path()), temp_ / "old.tar.gz", {.files = 8}),
               ArchiveRefusal);
  EXPECT_EQ("old", temp_.ReadBytes("old.tar.gz"));
}

TEST_F(BackupTest, RestoreWritesEveryFileOrNone) {
  ASSERT_EQ(0, Run({"backup", Archive()}).status);
  // Makes the store differ from the backup; otherwise a restore that had already put Words.Dat
  // back before failing would leave the same bytes there.
  temp_.WriteBytes("Base/Words.Dat", Rtf({"Запас", "ПОКА.^"}));
  // The backup of one replaced file cannot be written.
  fs::create_directory(temp_ / "Base/W2.Dat.bak");
  // Includes the folder W2.Dat.bak and the absence of other .bak files, so backups left behind by
  // the failed restore would break the comparison too.
  const auto before = Snapshot();
  const Result result = Run({"restore", Archive()});
  EXPECT_EQ(1, result.status);
  EXPECT_EQ(
      "besedka: Cannot create file " + (temp_ / "Base/W2.Dat.bak").string() + ": is a directory\n",
      result.err);
  EXPECT_EQ(before, Snapshot());
}

TEST_F(BackupTest, TheLockDecidesWhoMayGoOn) {
  ASSERT_EQ(0, Run({"backup", Archive()}).status);
  temp_.WriteBytes("Base/Words.Dat", Rtf({"Запас", "ПОКА.^"}));
  // flock belongs to the opened file, not to the process, so this separate open conflicts with the
  // tool's own even though both run in the test's process.
  const int fd = ::open((temp_ / "Base/.besedka.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);

  // A chat holds it shared: a backup may be made, a restore may not.
  ASSERT_EQ(0, ::flock(fd, LOCK_SH | LOCK_NB));
  auto before = Snapshot();
  Result restore = Run({"restore", Archive()});
  EXPECT_EQ(1, restore.status);
  EXPECT_EQ("besedka: a chat is open on this folder; close it first\n", restore.err);
  EXPECT_EQ(before, Snapshot());
  // Goes to another archive, so the copy used by the later restores is not replaced. It also adds
  // a file to the folder, which is why the snapshot is taken again below.
  EXPECT_EQ(0, Run({"backup", (temp_ / "during-chat.tar.gz").string()}).status);

  // Another run of the tool rewrites the folder: neither.
  ASSERT_EQ(0, ::flock(fd, LOCK_EX | LOCK_NB));
  // The pid in the message comes from the file's text, not from the system, so any number will do
  // here.
  ASSERT_EQ(6, ::write(fd, "54321\n", 6));
  const std::string held =
      "besedka: Base/.besedka.lock is held by another run (pid 54321) that writes this Base "
      "folder; nothing was done.\n";
  before = Snapshot();
  for (const char* command : {"backup", "restore"}) {
    const Result result = Run({command, Archive()});
    EXPECT_EQ(1, result.status) << command;
    EXPECT_EQ(held, result.err) << command;
  }
  EXPECT_EQ(before, Snapshot());
  ::close(fd);
  // Closing the descriptor dropped the lock while "54321" may still stand in the file: the lock
  // decides, and a pid left behind does not block the restore.
  restore = Run({"restore", Archive()});
  EXPECT_EQ(0, restore.status) << restore.err;
}

}  // namespace
}  // namespace besedka
