/*
 * Tests a conversation between two running copies that hand replies to each other through a file,
 * along with the settings that steer it. Publish turns a reply into text with CR LF, keeps it as
 * the buffer and writes it to the write path; Receive replaces the buffer with what the file on
 * drive D holds. Typed paths are resolved first, drive letters to folders under the data home and
 * other relative paths to the working folder. The later tests cover plain functions: the mode
 * texts, the exchange interval and the choice of the field that gets the focus.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>

#include "io/FileError.h"
#include "selftalk/EditorSettings.h"
#include "selftalk/ExchangeFile.h"
#include "selftalk/ExchangePath.h"
#include "selftalk/SelfTalk.h"
#include "support/ExpectFileError.h"
#include "support/FileModes.h"
#include "support/Printers.h"
#include "support/ScriptedRandom.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::ModeOf;
using testing::ScriptedRandom;
using testing::TempFolder;
using testing::Umask;

// Buffers, exchange files and typed paths hold code page 1251 bytes while the literals here are
// UTF-8, so both input and expected text with Cyrillic must pass through this.
std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// A working folder and a data home of its own, so that drive paths land inside the test's folder.
class SelfTalkTest : public ::testing::Test {
 protected:
  // Only the working folder is made here. The drive folders are left out so that the tests can see
  // Publish create them.
  SelfTalkTest() { fs::create_directories(work()); }

  fs::path work() const { return temp / "work"; }
  fs::path drives() const { return temp / "data" / "besedka" / "drives"; }
  // The data home comes first and the home second, the order DrivesFolder takes them in. Handing
  // them over as values keeps the tests off the variables of the real user.
  ExchangeEnvironment Environment() const {
    return {(temp / "data").string(), (temp / "home").string()};
  }
  ExchangePaths Paths() const { return ExchangePaths(WorkFolder(work()), Environment()); }
  // Puts bytes where D:\Txt.Dat leads without going through SelfTalk, as another copy's reply
  // would arrive.
  void WriteExchange(std::string_view bytes) const {
    temp.WriteBytes("data/besedka/drives/d/Txt.Dat", bytes);
  }

  // Must stay declared before talk: members are initialised in order, and the initialiser of talk
  // calls Paths(), which reads temp.
  TempFolder temp;
  SelfTalk talk{Paths()};
};

TEST_F(SelfTalkTest, TheBufferIsEmptyBeforeTheFirstExchange) {
  EXPECT_EQ("", talk.Text());
  EXPECT_EQ("D:\\Txt.Dat", talk.write_path());
}

TEST_F(SelfTalkTest, ReceiveTakesTheWholeFileAsOnePhraseWithItsCrLf) {
  WriteExchange(Cp("Привет, как дела?\r\nА у тебя?\r\n"));
  talk.Receive();
  EXPECT_EQ(Cp("Привет, как дела?\r\nА у тебя?\r\n"), talk.Text());

  // A last line without a break gets none added, and the second Receive replaces the earlier
  // phrase instead of adding to it.
  WriteExchange("no final break");
  talk.Receive();
  EXPECT_EQ("no final break", talk.Text());
}

// Both texts are std::string and not char pointers, since one case holds a zero byte.
struct TextCase {
  const char* name;
  std::string bytes;
  std::string text;
};

// GoogleTest finds this by argument type and prints the case by name, which keeps raw control
// bytes out of the test output.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ExchangeText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExchangeText, FromTheFileBytes) {
  EXPECT_EQ(GetParam().text, ExchangeTextFromBytes(GetParam().bytes));
}

// Each CR LF pair, lone CR or lone LF counts as one break and comes out as CR LF. So "\r\r\n" is a
// CR and then a pair, two breaks, and "\n\r" is two as well. The characters ^ _ ; are dropped. The
// length 5 in the last case is needed because a string built from the bare literal would end at
// its leading zero byte.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ExchangeText,
    ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"CrLfStays", "a\r\nb\r\n", "a\r\nb\r\n"},
                      TextCase{"LoneLf", "a\nb\n", "a\r\nb\r\n"},
                      TextCase{"LoneCr", "a\rb\r", "a\r\nb\r\n"},
                      TextCase{"LfCrIsTwoBreaks", "a\n\rb", "a\r\n\r\nb"},
                      TextCase{"CrCrLfIsTwoBreaks", "a\r\r\nb", "a\r\n\r\nb"},
                      TextCase{"OnlyBreaks", "\n\n\r", "\r\n\r\n\r\n"},
                      TextCase{"ReservedDropped", "a^b_c;d", "abcd"},
                      TextCase{"OnlyReserved", "^_;;", ""},
                      // Read as lines first: the CR and the LF stay two breaks.
                      TextCase{"ReservedBetweenCrAndLf", "a\r;\nb", "a\r\n\r\nb"},
                      TextCase{"OtherBytesKept", std::string("\0\t\xFF\x98!", 5),
                               std::string("\0\t\xFF\x98!", 5)}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// The file is read in pieces; a CR LF split between two of them is still one break. (Files this
// large are more than a reply, so the reader is asked directly.)
TEST_F(SelfTalkTest, ACrLfAcrossAReadBoundaryStaysOneBreak) {
  // With 65535 letters before it the CR is the last byte of the first 64 KiB and the LF the first
  // byte of the next; 131071 does the same at 128 KiB. With 65536 the pair starts right after the
  // boundary.
  for (std::size_t before : {65535u, 65536u, 131071u}) {
    // The lone LF at the very end must still become CR LF, which shows that breaks are converted
    // after the boundary too.
    const std::string bytes = std::string(before, 'x') + "\r\n" + std::string(70000, 'y') + "\n";
    WriteExchange(bytes);
    EXPECT_EQ(std::string(before, 'x') + "\r\n" + std::string(70000, 'y') + "\r\n",
              ReadExchangeFile(drives() / "d" / "Txt.Dat"))
        << before;
  }
}

TEST_F(SelfTalkTest, AMissingFileIsReportedAndTheBufferKeepsItsText) {
  WriteExchange("kept\r\n");
  talk.Receive();
  fs::remove(drives() / "d" / "Txt.Dat");

  // The failed read must throw before the buffer is touched, so the text of the last good exchange
  // is still there.
  EXPECT_FILE_ERROR(talk.Receive(), kCannotOpen, drives() / "d" / "Txt.Dat");
  EXPECT_EQ("kept\r\n", talk.Text());
}

TEST_F(SelfTalkTest, AFolderInPlaceOfTheFileCannotBeOpened) {
  // A folder of that name exists, so a check for existence alone would pass; the read has to fail
  // with the same kind of error as for a missing file.
  fs::create_directories(drives() / "d" / "Txt.Dat");
  EXPECT_FILE_ERROR(talk.Receive(), kCannotOpen, drives() / "d" / "Txt.Dat");
}

TEST_F(SelfTalkTest, PublishWritesTheReplyAndCrLfAndBecomesTheBuffer) {
  // The old content is far longer than the reply, so a write that did not replace the whole file
  // would leave a tail of it behind.
  WriteExchange(std::string(5000, 'z') + "\r\nold\r\n");
  talk.Publish(Cp("Я здесь."));

  EXPECT_EQ(Cp("Я здесь.") + "\r\n", temp.ReadBytes("data/besedka/drives/d/Txt.Dat"));
  EXPECT_EQ(Cp("Я здесь.") + "\r\n", talk.Text());
  // Nothing but the file is left in its folder.
  int entries = 0;
  // The file is the one entry expected; a temporary left over from the save would make it two.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(drives() / "d")) ++entries;
  EXPECT_EQ(1, entries);
}

TEST_F(SelfTalkTest, TwoCopiesOfOneUserMeetAtOneFile) {
  TempFolder other_work;
  // The working folders differ but the environment is the same, and D:\Txt.Dat depends on the
  // environment alone, so both copies reach one file.
  SelfTalk other{ExchangePaths(WorkFolder(other_work.path()), Environment())};

  talk.Publish("ping");
  other.Receive();
  EXPECT_EQ("ping\r\n", other.Text());

  other.Publish("pong");
  talk.Receive();
  EXPECT_EQ("pong\r\n", talk.Text());
}

TEST_F(SelfTalkTest, AnotherWritePathGetsTheRepliesWhileReadingStaysOnTheDrive) {
  WriteExchange("from the other copy\r\n");
  // The write path is set before its folder exists; the folder only has to be there by the time of
  // Publish.
  talk.SetWritePath("replies\\out.txt");
  fs::create_directories(work() / "replies");

  talk.Publish("mine");
  // Publish has just made "mine" the buffer. Receive then overwrites it from D:\Txt.Dat, because
  // the write path has no say in where replies are read from.
  talk.Receive();

  EXPECT_EQ("mine\r\n", temp.ReadBytes("work/replies/out.txt"));
  EXPECT_EQ("from the other copy\r\n", talk.Text());
}

TEST_F(SelfTalkTest, AnUnwritablePathIsReportedWithItsName) {
  // Folders missing from a working folder path are not created, unlike those on a drive path.
  talk.SetWritePath("missing\\out.txt");
  EXPECT_FILE_ERROR(talk.Publish("lost"), kCannotCreate, work() / "missing" / "out.txt");
  // The buffer takes the reply even when the write fails.
  EXPECT_EQ("lost\r\n", talk.Text());

  // A drive folder that is a file cannot be created.
  temp.WriteBytes("data/besedka/drives/d/file", "x");
  talk.SetWritePath("D:\\file\\x.txt");
  EXPECT_FILE_ERROR(talk.Publish("lost"), kCannotCreate, drives() / "d" / "file" / "x.txt");

  // An empty path is accepted here and fails only at Publish, with an error that names the empty
  // path.
  talk.SetWritePath("");
  EXPECT_FILE_ERROR(talk.Publish("lost"), kCannotCreate, "");
}

// A link under the exchange file's name, planted by anyone who could reach the folder, never
// leads a reply or a read to the file it names. For each side of the exchange: the link's target
// (a file of the user's elsewhere, or nothing) is left byte for byte, no file appears there, and
// a dead writer's temporary beside it is not swept, since no save runs in that folder.
struct LinkCase {
  const char* name;
  const char* write_path;  // the Editor's path; the link lies where it leads
  const char* link;        // relative to the test folder
  bool dangling;           // the link names a file that is not there
};

// SelfTalkTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class ExchangeLink : public SelfTalkTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ExchangeLink, IsReportedAndNeverFollowed) {
  const LinkCase& c = GetParam();
  talk.SetWritePath(c.write_path);
  fs::create_directories(temp / "victim");
  const fs::path victim = temp / "victim" / "notes.txt";
  const std::string stale = ".notes.txt.tmp-999999999-0";
  temp.WriteBytes("victim/" + stale, "left by a crashed save");
  const std::string original = Cp("Мои заметки\r\n") + std::string(3000, 'n');
  if (!c.dangling) temp.WriteBytes("victim/notes.txt", original);
  const fs::path link = temp / c.link;
  fs::create_directories(link.parent_path());
  // The link is made whether or not its target exists, which is how the dangling case comes about.
  fs::create_symlink(victim, link);

  // The error names the link itself and not the file it points to.
  EXPECT_FILE_ERROR(talk.Publish("reply"), kCannotCreate, link);
  // Fails in every case, for two reasons: in the drive cases the link lies at this very path, and
  // in the working folder case no exchange file was ever written.
  EXPECT_FILE_ERROR(talk.Receive(), kCannotOpen, drives() / "d" / "Txt.Dat");
  // The macro above compares the message without its reason and keeps the exception to itself, so
  // a second Publish is needed to look at the reason.
  try {
    talk.Publish("reply");
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("a symbolic link"), std::string::npos) << error.what();
  }

  if (c.dangling) {
    EXPECT_FALSE(fs::exists(victim));
  } else {
    EXPECT_EQ(original, temp.ReadBytes("victim/notes.txt"));
  }
  EXPECT_EQ("left by a crashed save", temp.ReadBytes("victim/" + stale));
  // A save that renamed a new file over the name would leave the target alone but destroy the
  // link; this rules that out.
  EXPECT_TRUE(fs::is_symlink(link));
  // Nothing but the link is left beside it either.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(link.parent_path())) ++entries;
  EXPECT_EQ(1, entries);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ExchangeLink,
    ::testing::Values(
        // The one path both reads and writes: the read is refused too.
        LinkCase{"DrivePath", "D:\\Txt.Dat", "data/besedka/drives/d/Txt.Dat", false},
        LinkCase{"DanglingDrivePath", "D:\\Txt.Dat", "data/besedka/drives/d/Txt.Dat", true},
        LinkCase{"WorkFolderPath", "out.txt", "work/out.txt", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(SelfTalkTest, ALinkToTheExchangeFileIsNotReadThrough) {
  WriteExchange("from the other copy\r\n");
  // The target is a good exchange file in the same folder, so the refusal can only come from the
  // last part of the path being a link.
  fs::create_symlink(drives() / "d" / "Txt.Dat", drives() / "d" / "link.txt");
  EXPECT_FILE_ERROR(ReadExchangeFile(drives() / "d" / "link.txt"), kCannotOpen,
                    drives() / "d" / "link.txt");
  // A link among the folders on the way is the user's own arrangement and is followed.
  fs::create_directories(temp / "elsewhere");
  fs::create_directory_symlink(drives() / "d", temp / "elsewhere" / "d");
  EXPECT_EQ("from the other copy\r\n", ReadExchangeFile(temp / "elsewhere" / "d" / "Txt.Dat"));
}

TEST_F(SelfTalkTest, DriveFoldersAreCreatedForTheUserAlone) {
  talk.SetWritePath("D:\\dir\\sub\\x.txt");
  talk.Publish("hi");

  // Publish had to make each of these levels itself, from besedka down to the folder of the file.
  for (const fs::path& folder : {temp / "data" / "besedka", drives(), drives() / "d",
                                 drives() / "d" / "dir", drives() / "d" / "dir" / "sub"}) {
    EXPECT_EQ(0700u, ModeOf(folder)) << folder;
  }
  EXPECT_EQ(0600u, ModeOf(drives() / "d" / "dir" / "sub" / "x.txt"));
}

TEST_F(SelfTalkTest, UnderTheUsualUmaskANewExchangeFileIsTheUsersAloneAndAnOldOneKeepsItsMode) {
  // Under 022 a file created with the common 0666 would come out as 0644, so the 0600 expected
  // below must be asked for by the save itself.
  const Umask usual(022);
  // A drive path and a path in the working folder.
  for (const auto& [typed, file] :
       {std::pair<std::string, fs::path>{"D:\\Txt.Dat", drives() / "d" / "Txt.Dat"},
        std::pair<std::string, fs::path>{"out.txt", work() / "out.txt"}}) {
    SCOPED_TRACE(typed);
    talk.SetWritePath(typed);
    talk.Publish("first");
    EXPECT_EQ(0600u, ModeOf(file));
    // Replaced whole at every reply: the mode the user gave stays.
    ASSERT_EQ(0, ::chmod(file.c_str(), 0644));
    // A replaced file is a new one and would be 0600 again unless the save carried over the mode
    // of the old one.
    talk.Publish("second");
    EXPECT_EQ(0644u, ModeOf(file));
    // ReadBytes takes a path relative to the test folder, hence the conversion.
    EXPECT_EQ("second\r\n", temp.ReadBytes(file.lexically_relative(temp.path()).string()));
  }
}

TEST_F(SelfTalkTest, AnOpenDrivesFolderIsClosedToOthers) {
  fs::create_directories(drives());
  // Set explicitly, since the mode from create_directories depends on the umask. Publish must then
  // narrow a folder it did not create.
  fs::permissions(drives(), fs::perms(0755));
  talk.Publish("hi");
  EXPECT_EQ(0700u, ModeOf(drives()));
}

struct PathCase {
  const char* name;
  std::string text;
  std::string expected;  // relative to the test folder, or absolute
};

class ExchangePathResolve : public SelfTalkTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(ExchangePathResolve, PathTextLeadsTo) {
  const auto path = Paths().Resolve(GetParam().text);
  // An empty result means the path leads nowhere, as a drive path does without a home; it must be
  // ruled out before the dereference below.
  ASSERT_TRUE(path.has_value());
  const fs::path expected(GetParam().expected);
  EXPECT_EQ(expected.is_absolute() ? expected : temp.path() / expected, *path);
}

// In C:\a\..\..\..\etc\passwd the first .. cancels a, the other two find themselves at the root of
// the drive and do nothing, and etc/passwd lands under drives/c. A drive needs a letter, a colon
// and a separator: D:name.txt stays one name, and 1:\x becomes the folder "1:" with x in it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExchangePathResolve,
    ::testing::Values(
        PathCase{"DefaultPath", "D:\\Txt.Dat", "data/besedka/drives/d/Txt.Dat"},
        PathCase{"LowerLetterAndSlashes", "d:/a/b.txt", "data/besedka/drives/d/a/b.txt"},
        PathCase{"DotDotAtTheRootStays", "C:\\..\\x", "data/besedka/drives/c/x"},
        PathCase{"DotDotNeverLeavesTheDrive", "C:\\a\\..\\..\\..\\etc\\passwd",
                 "data/besedka/drives/c/etc/passwd"},
        PathCase{"DotDotInside", "E:\\a\\b\\..\\c", "data/besedka/drives/e/a/c"},
        PathCase{"DotsAndDoubledSeparators", "D:\\\\a\\.\\b", "data/besedka/drives/d/a/b"},
        PathCase{"Relative", "relative\\name.txt", "work/relative/name.txt"},
        PathCase{"RelativeWithSlash", "relative/name.txt", "work/relative/name.txt"},
        PathCase{"Name", "name.txt", "work/name.txt"},
        PathCase{"DriveWithoutSeparatorIsAName", "D:name.txt", "work/D:name.txt"},
        PathCase{"DigitIsNoDrive", "1:\\x", "work/1:/x"},
        PathCase{"Absolute", "/var/tmp/x.txt", "/var/tmp/x.txt"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(SelfTalkTest, DriveNamesMatchWithoutRegardToCase) {
  // The file on disk is TXT.DAT while Receive asks for Txt.Dat, so the name has to be matched
  // against the folder's entries where the file system tells case apart.
  temp.WriteBytes("data/besedka/drives/d/TXT.DAT", "upper\r\n");
  talk.Receive();
  EXPECT_EQ("upper\r\n", talk.Text());
}

TEST_F(SelfTalkTest, CyrillicNamesBecomeUtf8OnDisk) {
  // The typed path is in code page 1251, but the names on disk are expected in UTF-8, as the
  // literals on the left are.
  EXPECT_EQ(drives() / "d" / "Папка" / "файл.txt", *Paths().Resolve(Cp("D:\\Папка\\файл.txt")));
}

struct EnvironmentCase {
  const char* name;
  std::string xdg_data_home;
  std::string home;
  std::string drives;  // empty: none
};

void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

class DrivesFolderFrom : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(DrivesFolderFrom, Environment) {
  const auto folder = DrivesFolder({GetParam().xdg_data_home, GetParam().home});
  if (GetParam().drives.empty()) {
    EXPECT_FALSE(folder.has_value());
  } else {
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(fs::path(GetParam().drives), *folder);
  }
}

// An absolute data home wins; an empty or relative one falls back to .local/share under the home.
// A home that is empty or relative gives no drives folder at all.
INSTANTIATE_TEST_SUITE_P(Variables, DrivesFolderFrom,
                         ::testing::Values(EnvironmentCase{"XdgDataHome", "/x/data", "/home/u",
                                                           "/x/data/besedka/drives"},
                                           EnvironmentCase{"HomeWhenXdgUnset", "", "/home/u",
                                                           "/home/u/.local/share/besedka/drives"},
                                           EnvironmentCase{"RelativeXdgIgnored", "rel", "/home/u",
                                                           "/home/u/.local/share/besedka/drives"},
                                           EnvironmentCase{"Neither", "", "", ""},
                                           EnvironmentCase{"RelativeHome", "", "h", ""}),
                         [](const ::testing::TestParamInfo<EnvironmentCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SelfTalkWithoutHome, DrivePathsFailWithTheirOwnName) {
  TempFolder temp;
  // With both variables empty a drive path has no place on disk, so the errors below carry the
  // path as it was typed.
  SelfTalk talk{ExchangePaths(WorkFolder(temp.path()), ExchangeEnvironment{})};
  EXPECT_FILE_ERROR(talk.Receive(), kCannotOpen, "D:\\Txt.Dat");
  EXPECT_FILE_ERROR(talk.Publish("x"), kCannotCreate, "D:\\Txt.Dat");
  // A path in the working folder still works.
  talk.SetWritePath("out.txt");
  talk.Publish("x");
  EXPECT_EQ("x\r\n", temp.ReadBytes("out.txt"));
}

TEST(ModeSwitch, ShowsTheServiceLineAndStatusOfEachMode) {
  const ModeSwitch user = ModeSwitchTo(Mode::kCpuUser);
  EXPECT_EQ(Mode::kCpuUser, user.mode);
  EXPECT_EQ(Cp("Режим Cpu\\User"), user.status_text);
  EXPECT_EQ(Cp("Сервис:   // Режим диалога Cpu\\User."), user.service_line);
  // Only the Cpu\User mode asks for an empty line after its service line.
  EXPECT_TRUE(user.empty_line_after);

  const ModeSwitch cpu = ModeSwitchTo(Mode::kCpuCpu);
  EXPECT_EQ(Mode::kCpuCpu, cpu.mode);
  EXPECT_EQ(Cp("Режим Cpu\\Cpu"), cpu.status_text);
  EXPECT_EQ(Cp("Сервис:   // Режим диалога Cpu\\Cpu."), cpu.service_line);
  EXPECT_FALSE(cpu.empty_line_after);

  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Rgb{0, 128, 128}), kServiceLineColor);
}

struct IntervalTextCase {
  std::string text;
  int value;
};

void PrintTo(const IntervalTextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class IntervalText : public ::testing::TestWithParam<IntervalTextCase> {};

TEST_P(IntervalText, ReadsAs) { EXPECT_EQ(GetParam().value, IntervalFromText(GetParam().text)); }

// The whole text must be one number, with at most one sign and spaces allowed around it; otherwise
// the result is 1. That includes 2147483648, one more than a 32-bit int holds. Range is not
// checked here: -3, 0 and 70000 come back as they are.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntervalText,
    ::testing::Values(
        IntervalTextCase{"1000", 1000}, IntervalTextCase{" 250 ", 250}, IntervalTextCase{"+5", 5},
        IntervalTextCase{"-3", -3}, IntervalTextCase{"0", 0}, IntervalTextCase{"70000", 70000},
        IntervalTextCase{"2147483647", 2147483647}, IntervalTextCase{"", 1},
        IntervalTextCase{"abc", 1}, IntervalTextCase{"12a", 1}, IntervalTextCase{"1.5", 1},
        IntervalTextCase{"1 000", 1}, IntervalTextCase{"-", 1}, IntervalTextCase{"+-5", 1},
        IntervalTextCase{"2147483648", 1}, IntervalTextCase{"99999999999999999999", 1}));

// One typed value has two outcomes: what the field shows after losing the focus, and the period
// the exchange really runs with.
struct IntervalValueCase {
  int value;
  int on_focus_loss;
  int period;
};

void PrintTo(const IntervalValueCase& c, std::ostream* os) { *os << c.value << " ms"; }

class IntervalValue : public ::testing::TestWithParam<IntervalValueCase> {};

TEST_P(IntervalValue, IsBroughtIntoRangeOnFocusLossAndUsedAsThePeriod) {
  EXPECT_EQ(GetParam().on_focus_loss, IntervalOnFocusLoss(GetParam().value));
  EXPECT_EQ(GetParam().period, ExchangePeriod(GetParam().value));
}

// Both functions raise values below 1 to 1, but only the loss of focus applies the upper limit:
// 60001 becomes 60000 in the field and is still used as 60001 for the period.
INSTANTIATE_TEST_SUITE_P(Values, IntervalValue,
                         ::testing::Values(IntervalValueCase{-5, 1, 1}, IntervalValueCase{0, 1, 1},
                                           IntervalValueCase{1, 1, 1},
                                           IntervalValueCase{1000, 1000, 1000},
                                           IntervalValueCase{60000, 60000, 60000},
                                           IntervalValueCase{60001, 60000, 60001}));

TEST(EditorFocus, OddDrawsGoToThePathAndEvenToTheInterval) {
  // The values count from 0, so 0, 2 and 4 lead to the path and 1, 3 and 5 to the interval.
  ScriptedRandom random{0, 1, 2, 3, 4, 5};
  const EditorField expected[] = {EditorField::kPath, EditorField::kInterval,
                                  EditorField::kPath, EditorField::kInterval,
                                  EditorField::kPath, EditorField::kInterval};
  for (const EditorField field : expected) EXPECT_EQ(field, NextFocusField(random));
  // Each call must reseed once and make one request with the bound 6, so six calls leave six of
  // both.
  EXPECT_EQ(6, random.reseeds);
  EXPECT_EQ((std::vector<int>{6, 6, 6, 6, 6, 6}), random.requests);
}

}  // namespace
}  // namespace besedka
