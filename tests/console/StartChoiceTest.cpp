// Which front end a start opens: the windows where there is a display, else the terminal chat
// when standard input is a terminal or a pipe, else one line and status 1, never Qt's abort; and
// a working folder that cannot be used stops every start with one line. The real program runs
// here without a display (a terminal's start is in TerminalEditingTest).
#include "ui/console/StartChoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/BaseFolder.h"
#include "support/RunBesedka.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using Result = testing::ProgramResult;

// A name absent from the map is an unset variable, while one mapped to "" is set but empty. The
// cases need both, as an empty value has to count as unset.
struct DisplayCase {
  const char* name;
  std::map<std::string, std::string> environment;
  bool display;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class HasDisplayTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(HasDisplayTest, TellsWhetherTheWindowsHaveSomewhereToAppear) {
  const auto& c = GetParam();
  // The lookup is passed in, so the cases neither read nor change the test process's own
  // environment. The return type is written out because the branches return different types,
  // nullopt and a string, which a lambda cannot deduce together.
  EXPECT_EQ(c.display, HasDisplay([&c](const char* name) -> std::optional<std::string> {
              const auto found = c.environment.find(name);
              if (found == c.environment.end()) return std::nullopt;
              return found->second;
            }));
}

// A chosen platform is a list parted by semicolons, and one entry that needs no server is enough.
// "xcb;vnc" without DISPLAY passes through vnc, whereas "wayland-egl;xcb" fails because both
// entries need a server that is not there. Offscreen passes alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HasDisplayTest,
    ::testing::Values(
        DisplayCase{"Nothing", {}, false}, DisplayCase{"X11", {{"DISPLAY", ":0"}}, true},
        DisplayCase{"Wayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        DisplayCase{"EmptyValuesAreUnset",
                    {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
                    false},
        DisplayCase{"Offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        DisplayCase{"ChosenX11StillNeedsItsServer", {{"QT_QPA_PLATFORM", "xcb"}}, false},
        DisplayCase{
            "ChosenWaylandStillNeedsItsServer", {{"QT_QPA_PLATFORM", "wayland-egl;xcb"}}, false},
        DisplayCase{"AFallbackWithoutServer", {{"QT_QPA_PLATFORM", "xcb;vnc"}}, true},
        DisplayCase{
            "ChosenX11WithItsServer", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1"}}, true}),
    [](const auto& info) { return info.param.name; });

TEST(ChooseStartTest, TheTerminalChatStandsInOnlyWithoutADisplayAndWithSomeoneToTalkTo) {
  // With a display the kind of input plays no part; it is looked at once there is none.
  for (const InputKind input : {InputKind::kTerminal, InputKind::kPipe, InputKind::kOther}) {
    EXPECT_EQ(StartChoice::kWindows, ChooseStart(true, input));
  }
  EXPECT_EQ(StartChoice::kTerminalChat, ChooseStart(false, InputKind::kTerminal));
  EXPECT_EQ(StartChoice::kTerminalChat, ChooseStart(false, InputKind::kPipe));
  EXPECT_EQ(StartChoice::kNothingToTalkTo, ChooseStart(false, InputKind::kOther));
}

// Over RunBesedka's LC_ALL=C: no display at all, no idle ticks, draws of 0.
constexpr const char* kNoDisplay =
    "DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= LANGUAGE= BESEDKA_TICK_MS=3600000 "
    "BESEDKA_RANDOM_SCRIPT=0 ";
// LC_ALL overrides LANG, so the C locale set by RunBesedka has to be emptied before LANG can
// choose Russian.
constexpr const char* kRussian = "LC_ALL= LANG=ru_RU.UTF-8 ";

// These lines are expected on standard error, which leaves standard output to the chat's replies.
// They read the same whether the interface is in English or Russian.
const std::string kLoaded = "Загрузка окончена\nЗагружено фраз выученных программой: 0\n";
// This note comes before the loading lines, and just when the chat stands in for the windows; a
// start with --console does not print it.
const std::string kChatNote = "besedka: no display found; starting the terminal chat\n";
const std::string kChatNoteRu = "besedka: дисплей не найден; начинается беседа в терминале\n";
const std::string kNoInput =
    "besedka: no display to open the windows on, and standard input is neither a terminal nor a "
    "pipe to chat through\n";
const std::string kNoInputRu =
    "besedka: нет дисплея, на котором открыть окна, а стандартный ввод — не терминал и не канал, "
    "через который можно вести беседу\n";

// Both streams are compared whole, so a stray line on either one fails the case.
struct NoDisplayCase {
  const char* name;
  const char* arguments;
  const char* environment;  // over kNoDisplay
  const char* input;        // a file in the working folder, or a device
  const char* feeder;       // a shell command piped in instead; "" for none
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << c.name; }

// The base folder fixture is built over TestWithParam here, which gives the test both the
// temporary folder and GetParam.
class NoDisplayStart : public testing::BaseFolderTest<::testing::TestWithParam<NoDisplayCase>> {
 protected:
  NoDisplayStart() {
    testing::WriteSmallBase(temp_);
    Write("Log.Lorvan", {"Журнал"});
    // The same two lines the piped cases send, as a regular file: without --console it is refused
    // as input, and with it the chat reads it and answers.
    temp_.WriteBytes("in.txt", "ну\n/exit\n");
  }
};

TEST_P(NoDisplayStart, ChatsWhenSomeoneIsThereAndOtherwiseSaysWhyInOneLine) {
  const auto& c = GetParam();
  // The case's settings come after kNoDisplay so that they win over it, as QT_QPA_PLATFORM=xcb
  // does over the empty value. The join relies on the space that ends kNoDisplay; without it the
  // first setting would run into the value before it.
  const Result result = testing::RunBesedka(
      temp_, c.arguments, std::string(kNoDisplay) + c.environment, c.input, c.feeder);
  EXPECT_EQ(c.status, result.status) << result.err;
  EXPECT_EQ(c.out, result.out);
  EXPECT_EQ(c.err, result.err);
}

// The doubled backslashes leave \n for the shell's printf to turn into line ends. "ну" gets the
// single reply "Понятно." and "/exit" prints nothing. An input that is empty from the start, as
// /dev/null with --console, is an ordinary end with status 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoDisplayStart,
    ::testing::Values(
        NoDisplayCase{"Pipe", "", "", "", "printf 'ну\\n/exit\\n'", 0, "Понятно.\n",
                      kChatNote + kLoaded},
        NoDisplayCase{"PipeInRussian", "", kRussian, "", "printf 'ну\\n/exit\\n'", 0, "Понятно.\n",
                      kChatNoteRu + kLoaded},
        NoDisplayCase{"RegularFile", "", "", "in.txt", "", 1, "", kNoInput},
        NoDisplayCase{"DevNull", "", "", "/dev/null", "", 1, "", kNoInput},
        NoDisplayCase{"DevNullInRussian", "", kRussian, "/dev/null", "", 1, "", kNoInputRu},
        // A platform that needs a display server is no display without one.
        NoDisplayCase{"ChosenX11", "", "QT_QPA_PLATFORM=xcb", "/dev/null", "", 1, "", kNoInput},
        // Asked for, the chat reads even a file, and says nothing about a display.
        NoDisplayCase{"ConsoleFromAFile", "--console", "", "in.txt", "", 0, "Понятно.\n", kLoaded},
        NoDisplayCase{"ConsoleFromDevNull", "--console", "", "/dev/null", "", 0, "", kLoaded}),
    [](const auto& info) { return info.param.name; });

class NoDisplayTest : public testing::BaseFolderTest<> {
 protected:
  Result Run(const std::string& arguments, const std::string& input,
             const std::string& feeder = "") {
    return testing::RunBesedka(temp_, arguments, kNoDisplay, input, feeder);
  }
  fs::path Here() const { return fs::canonical(temp_.path()); }
};

// The refusal has to come before the working folder is created, or a start that did nothing would
// leave an empty "brain" behind.
TEST_F(NoDisplayTest, ARefusedStartMakesNoWorkingFolderAndTheToolStillRuns) {
  const Result refused = Run("--workdir brain", "/dev/null");
  EXPECT_EQ(1, refused.status);
  EXPECT_EQ(kNoInput, refused.err);
  EXPECT_FALSE(fs::exists(temp_ / "brain"));

  // The tool needs neither a display nor input.
  const Result tool = Run("--workdir brain base stats", "/dev/null");
  EXPECT_EQ(0, tool.status) << tool.err;
  EXPECT_NE("", tool.out);
  EXPECT_EQ(std::string::npos, tool.err.find("display")) << tool.err;
}

// In BaseIsAFile the plain file is the Base folder's own path, and that path is reported. In
// TheFolderCannotBeMade the file "home" stands where a parent folder is needed, so the path
// reported is "home/brain", which could not be made, and not the file in the way.
struct UnusableCase {
  const char* name;
  const char* blocker;  // a plain file put under this name
  const char* workdir;
  const char* message;  // before the blocked path, relative to the test's folder
  const char* blocked;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableWorkFolder : public testing::BaseFolderTest<::testing::TestWithParam<UnusableCase>> {
};

TEST_P(UnusableWorkFolder, StopsTheStartWithOneLineWhetherAskedForTheChatOrNot) {
  const auto& c = GetParam();
  temp_.WriteBytes(c.blocker, "a file, not a folder");
  // The program reports the resolved path, so the expected one is made canonical too; the two
  // would differ where the temporary folder is reached through a symbolic link.
  const std::string line = std::string("besedka: ") + c.message +
                           (fs::canonical(temp_.path()) / c.blocked).string() + "\n";
  // The piped input would be enough for the terminal chat, so status 1 can be put down to the
  // folder. As standard error must be this one line, the note about a missing display must not
  // come before it, even without --console.
  for (const char* option : {"", "--console"}) {
    SCOPED_TRACE(option);
    const Result result =
        testing::RunBesedka(temp_, std::string("--workdir ") + c.workdir + " " + option, kNoDisplay,
                            "", "printf 'ну\\n/exit\\n'");
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(line, result.err);
    EXPECT_EQ("", result.out);
  }
  // Neither start may replace or empty the file that stood in its way.
  EXPECT_EQ("a file, not a folder", temp_.ReadBytes(c.blocker));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnusableWorkFolder,
                         ::testing::Values(UnusableCase{"BaseIsAFile", "brain/Base", "brain",
                                                        "Not a folder: ", "brain/Base"},
                                           UnusableCase{"TheFolderCannotBeMade", "home",
                                                        "home/brain", "Cannot create folder ",
                                                        "home/brain"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace besedka
