/*
 * Checks the three steps of setting up a working folder: choosing it from the command line and the
 * environment, finding the default data, and copying in the files the folder lacks. The choice is
 * tested with a made-up environment and a fixed current folder, so the machine's own settings play
 * no part in it. The other two steps work on real files in temporary folders that the fixtures
 * own. The table-driven suites share one pattern: a case struct, a PrintTo for it, and a test name
 * taken from the case. The last two suites run the whole program and examine the folder it leaves,
 * first for its files and then for its permission bits.
 */
#include "ui/console/WorkFolderSetup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "support/FileModes.h"
#include "support/RunBesedka.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::ModeOf;
using testing::TempFolder;
using testing::Umask;
using Environment = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so the lookup stays valid whatever happens to the
// argument. A name that is not in the map gives nullopt, while a name with an empty value gives
// that value, so the code under test can tell the two apart.
EnvironmentLookup LookupIn(const Environment& environment) {
  return [environment](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

struct ChoiceCase {
  const char* name;
  std::optional<std::string> workdir = {};
  // Every case states this, because it decides what is left when neither the option nor
  // BESEDKA_HOME names a folder: the data home when true, the current folder when false.
  bool installed;
  Environment environment = {};
  std::optional<std::string> expected = {};  // nothing: the current folder, as it is
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChooseWorkFolderTest : public ::testing::TestWithParam<ChoiceCase> {};

// The current folder is passed in as "/cwd", so the relative cases give the same result wherever
// the test runs. Paths are compared element by element: a doubled slash makes no difference, but a
// trailing one does, so "/cwd/family/" would not equal "/cwd/family".
TEST_P(ChooseWorkFolderTest, PicksTheFolder) {
  const auto& c = GetParam();
  const auto chosen = ChooseWorkFolder(c.workdir, c.installed, LookupIn(c.environment), "/cwd");
  if (!c.expected) {
    EXPECT_EQ(std::nullopt, chosen);
    return;
  }
  // Must be an ASSERT: the next line dereferences the optional.
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(fs::path(*c.expected), *chosen);
}

const Environment kUsual{{"HOME", "/home/u"}};

// Together the cases fix the order of precedence: --workdir, then BESEDKA_HOME, then, for an
// installed program only, XDG_DATA_HOME and at last HOME. Relative paths are treated differently
// by source: BESEDKA_HOME "brains/../test" becomes "/cwd/test", but XDG_DATA_HOME "data" is passed
// over in favour of HOME. "besedka" is appended under a data home only; the other two name the
// working folder itself. The lambda turns each name into part of a test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseWorkFolderTest,
    ::testing::Values(
        ChoiceCase{.name = "InstalledUsesTheDataHome",
                   .installed = true,
                   .environment = kUsual,
                   .expected = "/home/u/.local/share/besedka"},
        ChoiceCase{.name = "XdgDataHome",
                   .installed = true,
                   .environment = {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/data"}},
                   .expected = "/data/besedka"},
        ChoiceCase{.name = "EmptyXdgDataHomeIsUnset",
                   .installed = true,
                   .environment = {{"HOME", "/home/u"}, {"XDG_DATA_HOME", ""}},
                   .expected = "/home/u/.local/share/besedka"},
        ChoiceCase{.name = "RelativeXdgDataHomeIsIgnored",
                   .installed = true,
                   .environment = {{"HOME", "/home/u"}, {"XDG_DATA_HOME", "data"}},
                   .expected = "/home/u/.local/share/besedka"},
        ChoiceCase{.name = "XdgDataHomeWithoutHome",
                   .installed = true,
                   .environment = {{"XDG_DATA_HOME", "/x/"}},
                   .expected = "/x/besedka"},
        ChoiceCase{.name = "BesedkaHomeBeatsTheDataHome",
                   .installed = true,
                   .environment = {{"HOME", "/home/u"}, {"BESEDKA_HOME", "/brains/test"}},
                   .expected = "/brains/test"},
        ChoiceCase{.name = "RelativeBesedkaHomeIsFromTheCurrentFolder",
                   .installed = true,
                   .environment = {{"BESEDKA_HOME", "brains/../test"}},
                   .expected = "/cwd/test"},
        ChoiceCase{.name = "EmptyBesedkaHomeIsUnset",
                   .installed = true,
                   .environment = {{"HOME", "/home/u"}, {"BESEDKA_HOME", ""}},
                   .expected = "/home/u/.local/share/besedka"},
        ChoiceCase{.name = "WorkdirBeatsBesedkaHome",
                   .workdir = "/brains/family",
                   .installed = true,
                   .environment = {{"HOME", "/home/u"}, {"BESEDKA_HOME", "/brains/test"}},
                   .expected = "/brains/family"},
        ChoiceCase{.name = "RelativeWorkdir",
                   .workdir = "family/",
                   .installed = true,
                   .environment = kUsual,
                   .expected = "/cwd/family/"},
        ChoiceCase{
            .name = "BuildTreeWorksInTheCurrentFolder", .installed = false, .environment = kUsual},
        ChoiceCase{.name = "BuildTreeTakesBesedkaHome",
                   .installed = false,
                   .environment = {{"BESEDKA_HOME", "/brains/test"}},
                   .expected = "/brains/test"},
        ChoiceCase{.name = "BuildTreeTakesWorkdir",
                   .workdir = "/brains/family",
                   .installed = false,
                   .expected = "/brains/family"}),
    [](const auto& info) { return info.param.name; });

// The cases below fill this by position, so the order of the fields matters.
struct ChoiceErrorCase {
  const char* name;
  std::optional<std::string> workdir = {};
  Environment environment;
  const char* message;
};

void PrintTo(const ChoiceErrorCase& c, std::ostream* os) { *os << c.name; }

class ChooseWorkFolderErrorTest : public ::testing::TestWithParam<ChoiceErrorCase> {};

// The program counts as installed here, since only then does the choice fall through to the data
// home and need HOME. FAIL() returns from the test, so a call that throws nothing cannot pass by
// skipping the handler.
TEST_P(ChooseWorkFolderErrorTest, SaysWhy) {
  const auto& c = GetParam();
  try {
    ChooseWorkFolder(c.workdir, true, LookupIn(c.environment), "/cwd");
    FAIL() << "no error";
  } catch (const WorkFolderSetupError& error) {
    EXPECT_STREQ(c.message, error.what());
  }
}

constexpr const char* kNoHome =
    "HOME is not set, so there is no folder to work in; choose one with --workdir DIR or "
    "BESEDKA_HOME";

// In the last case the relative "x" is ignored just as it is when HOME is set, but nothing is left
// to fall back on, so the error speaks of HOME and not of XDG_DATA_HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseWorkFolderErrorTest,
    ::testing::Values(ChoiceErrorCase{"EmptyWorkdir", "", kUsual, "--workdir needs a folder"},
                      ChoiceErrorCase{"NoHome", {}, {}, kNoHome},
                      ChoiceErrorCase{"EmptyHome", {}, {{"HOME", ""}}, kNoHome},
                      ChoiceErrorCase{
                          "RelativeXdgAndNoHome", {}, {{"XDG_DATA_HOME", "x"}}, kNoHome}),
    [](const auto& info) { return info.param.name; });

class FindDefaultDataTest : public ::testing::Test {
 protected:
  TempFolder root_;
  // Initialised from root_, so it has to stay declared after it: members are initialised in the
  // order of their declaration.
  const fs::path program_ = root_ / "usr/bin/besedka";
};

// The relative path counts from the folder the program is in: usr/bin and "../share/besedka" give
// usr/share/besedka, and the result must come back without the "..". The source data is there as
// well, to show that it is not preferred.
TEST_F(FindDefaultDataTest, InstalledDataBesideTheProgramWins) {
  root_.WriteBytes("usr/bin/besedka", "");
  root_.WriteBytes("usr/share/besedka/ReadMe.Txt", "");
  root_.WriteBytes("src/data/ReadMe.Txt", "");
  const auto found = FindDefaultData(program_, "../share/besedka", root_ / "src/data");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(root_ / "usr/share/besedka", found->folder);
  EXPECT_TRUE(found->installed);
}

TEST_F(FindDefaultDataTest, BuildTreeFallsBackOnTheSourceData) {
  root_.WriteBytes("usr/bin/besedka", "");
  root_.WriteBytes("src/data/ReadMe.Txt", "");
  const auto found = FindDefaultData(program_, "../share/besedka", root_ / "src/data");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(root_ / "src/data", found->folder);
  EXPECT_FALSE(found->installed);
}

// The installed place exists here but is a plain file, so a check for mere existence would wrongly
// accept it. The source data folder is never made in this test.
TEST_F(FindDefaultDataTest, NothingWhenNeitherIsAFolder) {
  root_.WriteBytes("usr/bin/besedka", "");
  root_.WriteBytes("usr/share/besedka", "a file, not a folder");
  EXPECT_EQ(std::nullopt, FindDefaultData(program_, "../share/besedka", root_ / "src/data"));
  EXPECT_EQ(std::nullopt, FindDefaultData(program_, "../share/besedka", ""));
}

// Every file in the folder, relative to it, in name order.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders are left out, so an empty one does not show in the result. The recursive iterator
    // does not descend into linked folders by default.
    if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(folder));
  }
  // Directory iteration has no fixed order, and the tests compare whole vectors. Sorting is by
  // character code, with capitals before small letters, so "Sound/Close.wav" comes before
  // "base/Log.Lorvan".
  std::sort(files.begin(), files.end());
  return files;
}

// Keeps the defaults and the user's side in separate temporary folders. The constructor does not
// create the brain folder, so each test decides whether the fill meets a new folder or one with
// something in it.
class FillWorkFolderTest : public ::testing::Test {
 protected:
  FillWorkFolderTest() {
    defaults_.WriteBytes("Base/Words.Dat", "default words");
    defaults_.WriteBytes("Base/Log.Lorvan", "");
    defaults_.WriteBytes("Sound/Close.wav", "RIFF close");
    defaults_.WriteBytes("ReadMe.Txt", "history");
    // What the default data's folder also holds for the desktop and the package.
    defaults_.WriteBytes("About.bmp", "BM picture");
    defaults_.WriteBytes("besedka.desktop", "[Desktop Entry]");
    defaults_.WriteBytes("icons/hicolor/16x16/apps/besedka.png", "PNG");
    defaults_.WriteBytes("debian/changelog", "besedka (1)");
  }

  // Returns the files that were copied, relative to the working folder. It may be called again in
  // the same test to see what a second fill does.
  std::vector<fs::path> Fill() { return FillWorkFolder(brain(), defaults_.path()); }
  fs::path brain() const { return user_ / "brain"; }
  std::string Read(std::string_view relative) const {
    return user_.ReadBytes("brain/" + std::string(relative));
  }

  TempFolder defaults_;
  TempFolder user_;
};

// The returned list and the folder's real contents are checked separately, so a file that was
// copied but not reported, or the reverse, would be noticed.
TEST_F(FillWorkFolderTest, NewFolderGetsBaseSoundAndReadMeAloneAndOnlyItsOwnerMayEnter) {
  EXPECT_EQ(
      (std::vector<fs::path>{"Base/Log.Lorvan", "Base/Words.Dat", "ReadMe.Txt", "Sound/Close.wav"}),
      Fill());
  EXPECT_EQ("default words", Read("Base/Words.Dat"));
  EXPECT_EQ("", Read("Base/Log.Lorvan"));
  EXPECT_EQ("RIFF close", Read("Sound/Close.wav"));
  EXPECT_EQ("history", Read("ReadMe.Txt"));
  // An exact comparison with 0700: a single bit for the group or others fails it.
  EXPECT_EQ(fs::perms::owner_all, fs::status(brain()).permissions());
  // Nothing else: neither the desktop's and the package's files nor a temporary file.
  EXPECT_EQ(
      (std::vector<fs::path>{"Base/Log.Lorvan", "Base/Words.Dat", "ReadMe.Txt", "Sound/Close.wav"}),
      FilesIn(brain()));
}

// The default is made read-only (0440), as installed data may be. A copy that took over that mode
// could not be written by its owner when the program saves what it learned.
TEST_F(FillWorkFolderTest, CopiesAreWritableByTheirOwnerWhateverTheDefaultsAllow) {
  fs::permissions(defaults_ / "Base/Words.Dat", fs::perms::owner_read | fs::perms::group_read);
  Fill();
  EXPECT_NE(fs::perms::none,
            fs::status(brain() / "Base/Words.Dat").permissions() & fs::perms::owner_write);
}

TEST_F(FillWorkFolderTest, AFolderThatIsThereKeepsItsPermissions) {
  fs::create_directories(brain());
  fs::permissions(brain(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  Fill();
  EXPECT_EQ(fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
            fs::status(brain()).permissions());
}

struct HeldCase {
  const char* name;
  const char* held;  // the file the user's folder holds, relative to it
  // What Fill() should return, spelled as in the defaults. In the OtherCaseOfTheFolder case it
  // therefore lists "Base/Log.Lorvan", although the file itself lands in "base/Log.Lorvan".
  std::vector<fs::path> copied;
  std::vector<fs::path> files;  // the folder's files afterwards
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class FillKeepsWhatIsThere : public FillWorkFolderTest,
                             public ::testing::WithParamInterface<HeldCase> {};

// The held file says "learned", which differs from the default text, so an overwrite would show.
// The last check also catches a second copy made under the default spelling.
TEST_P(FillKeepsWhatIsThere, NeverReplacesAFileAndAddsOnlyWhatIsMissing) {
  const auto& c = GetParam();
  user_.WriteBytes("brain/" + std::string(c.held), "learned");
  EXPECT_EQ(c.copied, Fill());
  EXPECT_EQ("learned", Read(c.held));
  EXPECT_EQ(c.files, FilesIn(brain()));
}

const std::vector<fs::path> kOthers{"Base/Log.Lorvan", "ReadMe.Txt", "Sound/Close.wav"};

INSTANTIATE_TEST_SUITE_P(
    Cases, FillKeepsWhatIsThere,
    ::testing::Values(
        HeldCase{.name = "SameName",
                 .held = "Base/Words.Dat",
                 .copied = kOthers,
                 .files = {"Base/Log.Lorvan", "Base/Words.Dat", "ReadMe.Txt", "Sound/Close.wav"}},
        // The program finds the file under its other spelling: no second phrase store is made.
        HeldCase{.name = "OtherCaseOfTheFile",
                 .held = "Base/WORDS.DAT",
                 .copied = kOthers,
                 .files = {"Base/Log.Lorvan", "Base/WORDS.DAT", "ReadMe.Txt", "Sound/Close.wav"}},
        // The missing files go into the folder the user has, under its spelling.
        HeldCase{.name = "OtherCaseOfTheFolder",
                 .held = "base/words.dat",
                 .copied = kOthers,
                 .files = {"ReadMe.Txt", "Sound/Close.wav", "base/Log.Lorvan", "base/words.dat"}}),
    [](const auto& info) { return info.param.name; });

// Three fills in a row: the first copies everything, the second brings back only the removed file,
// and the third finds nothing missing and returns an empty list.
TEST_F(FillWorkFolderTest, ADeletedFileComesBackAndTheRestStaysAsLearned) {
  Fill();
  user_.WriteBytes("brain/Base/Words.Dat", "learned");
  fs::remove(brain() / "Sound/Close.wav");
  EXPECT_EQ(std::vector<fs::path>{"Sound/Close.wav"}, Fill());
  EXPECT_EQ("learned", Read("Base/Words.Dat"));
  EXPECT_EQ("RIFF close", Read("Sound/Close.wav"));
  EXPECT_EQ(std::vector<fs::path>{}, Fill());
}

// Two of these names, About.bmp and besedka.desktop, are also in the default data with other
// contents, so "kept" shows that they were neither replaced nor cleared away.
TEST_F(FillWorkFolderTest, WhatElseTheFolderHoldsStaysAsItIs) {
  // As a folder filled by an earlier version has them, and what the user put there.
  for (const char* held : {"About.bmp", "besedka.desktop", "icons/besedka.svg", "notes.txt"}) {
    user_.WriteBytes("brain/" + std::string(held), "kept");
  }
  Fill();
  for (const char* held : {"About.bmp", "besedka.desktop", "icons/besedka.svg", "notes.txt"}) {
    EXPECT_EQ("kept", Read(held)) << held;
  }
  EXPECT_EQ((std::vector<fs::path>{"About.bmp", "Base/Log.Lorvan", "Base/Words.Dat", "ReadMe.Txt",
                                   "Sound/Close.wav", "besedka.desktop", "icons/besedka.svg",
                                   "notes.txt"}),
            FilesIn(brain()));
}

// fs::exists follows a link and reports false for this one, so a check by that alone would take
// the file as missing. The last line makes sure that nothing was written through the link to its
// target.
TEST_F(FillWorkFolderTest, ALinkTheUserPutThereIsKeptEvenWhenItLeadsNowhere) {
  fs::create_directories(brain() / "Base");
  fs::create_symlink(user_ / "elsewhere/Words.Dat", brain() / "Base/Words.Dat");
  Fill();
  EXPECT_TRUE(fs::is_symlink(brain() / "Base/Words.Dat"));
  EXPECT_FALSE(fs::exists(user_ / "elsewhere/Words.Dat"));
}

struct FillErrorCase {
  const char* name;
  // Relative to user_ and so starting with "brain", unlike HeldCase::held, which is relative to
  // the working folder.
  const char* blocker;  // a plain file put under this name in the user's folder
  const char* message;  // after the user's folder's path
};

void PrintTo(const FillErrorCase& c, std::ostream* os) { *os << c.name; }

class FillWorkFolderErrorTest : public FillWorkFolderTest,
                                public ::testing::WithParamInterface<FillErrorCase> {};

TEST_P(FillWorkFolderErrorTest, SaysWhatStandsInTheWay) {
  const auto& c = GetParam();
  user_.WriteBytes(c.blocker, "a file");
  try {
    Fill();
    FAIL() << "no error";
  } catch (const WorkFolderSetupError& error) {
    // The message names the very path that is blocked, for instance "Not a folder: " followed by
    // the temporary folder's path and "/brain/Sound".
    EXPECT_EQ(c.message + user_.path().string() + "/" + c.blocker, error.what());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillWorkFolderErrorTest,
    ::testing::Values(FillErrorCase{"TheFolderIsAFile", "brain", "Not a folder: "},
                      FillErrorCase{"ASubfolderIsAFile", "brain/Sound", "Not a folder: "}),
    [](const auto& info) { return info.param.name; });

// A plain file in the middle of the path makes creation fail for any user, root included, which
// removing permissions would not do. The message names the folder that was asked for, not the file
// in the way.
TEST_F(FillWorkFolderTest, AFolderThatCannotBeMadeIsNamed) {
  user_.WriteBytes("home", "a file, not a folder");
  try {
    FillWorkFolder(user_ / "home/u/brain", defaults_.path());
    FAIL() << "no error";
  } catch (const WorkFolderSetupError& error) {
    EXPECT_EQ("Cannot create folder " + (user_ / "home/u/brain").string(), error.what());
  }
}

// A link that leads nowhere is listed in its folder but cannot be opened, so the fill meets the
// failure while copying and not while searching.
TEST_F(FillWorkFolderTest, ADefaultThatCannotBeReadIsNamedAndTheOthersAreStillThere) {
  fs::create_symlink(defaults_ / "missing", defaults_ / "Base/Pause.Dat");
  try {
    Fill();
    FAIL() << "no error";
  } catch (const WorkFolderSetupError& error) {
    EXPECT_EQ("Cannot open file " + (defaults_ / "Base/Pause.Dat").string() +
                  ": no such file or directory",
              error.what());
  }
  // Log.Lorvan comes before Pause.Dat in name order, and its copy stays after the error. The file
  // that failed must leave nothing under its name. Words.Dat is not checked, so the test promises
  // nothing about files later in the order.
  EXPECT_EQ("", Read("Base/Log.Lorvan"));
  EXPECT_FALSE(fs::exists(brain() / "Base/Pause.Dat"));
}

// The names in `folder` itself, in name order.
std::vector<std::string> NamesIn(const fs::path& folder) {
  // Unlike FilesIn, this does not go into subfolders, and it lists folders along with files.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The relative "brain" is resolved from the temporary folder. Sound must match the source data
// exactly, while in Base each default must be present but other files are allowed.
TEST(WorkFolderOfTheProgramTest, IsFilledFromTheSourceDataWithWhatItUsesAndNothingElse) {
  TempFolder temp;
  temp.WriteBytes("in.txt", "/exit\n");
  const testing::ProgramResult result =
      testing::RunBesedka(temp, "--workdir brain --console", "BESEDKA_TICK_MS=3600000", "in.txt");
  ASSERT_EQ(0, result.status) << result.err;
  EXPECT_EQ((std::vector<std::string>{"Base", "ReadMe.Txt", "Sound"}), NamesIn(temp / "brain"));
  const fs::path data = testing::SourceDir() / "data";
  EXPECT_EQ(FilesIn(data / "Sound"), FilesIn(temp / "brain/Sound"));
  // Base holds the chat's lock beside the defaults.
  for (const fs::path& file : FilesIn(data / "Base")) {
    EXPECT_TRUE(fs::is_regular_file(temp / "brain/Base" / file)) << file;
  }
}

// What the user had in the working folder before the program ran: those keep their modes.
struct PrivacyCase {
  const char* name;
  // The map's order matters: "" sorts before "Base/", and that before "Base/W2.Dat", so a folder
  // is made and given its mode before anything is put in it. The values are permission bits,
  // written in octal.
  std::map<std::string, unsigned> there_before = {};  // folders end in "/"; "" is the folder
};

void PrintTo(const PrivacyCase& c, std::ostream* os) { *os << c.name; }

class WorkFolderPrivacy : public ::testing::TestWithParam<PrivacyCase> {};

// Under a shell's usual umask the program fills the folder, learns, saves and writes the log:
// whatever it made is the user's alone.
TEST_P(WorkFolderPrivacy, EverythingTheProgramMakesIsTheUsersAloneUnderTheUsualUmask) {
  const PrivacyCase& c = GetParam();
  TempFolder temp;
  temp.WriteBytes("in.txt", "привет\nхорошо\nну и ладно\n/exit\n");
  for (const auto& [name, mode] : c.there_before) {
    const fs::path path = temp / "brain" / name;
    if (name.empty() || name.ends_with('/')) {
      fs::create_directories(path);
    } else {
      fs::create_directories(path.parent_path());
      fs::copy_file(testing::SourceDir() / "data" / name, path);
    }
    // Sets the exact mode, since creating or copying alone would leave it to the umask or the
    // source file.
    fs::permissions(path, fs::perms(mode));
  }
  // Set only after the preparation, and inherited by the program started below. With 022, default
  // creation modes would come out as 0755 for folders and 0644 for files, so the 0700 and 0600
  // expected below have to come from the program itself.
  const Umask usual(022);
  const testing::ProgramResult result =
      testing::RunBesedka(temp, "--workdir brain --console", "BESEDKA_TICK_MS=3600000", "in.txt");
  ASSERT_EQ(0, result.status) << result.err;
  ASSERT_TRUE(fs::is_regular_file(temp / "brain/Base/.besedka.lock"));

  std::vector<std::string> checked;
  for (const auto& entry : fs::recursive_directory_iterator(temp / "brain")) {
    std::string name = entry.path().lexically_relative(temp / "brain").generic_string();
    // Adds the slash that there_before uses for folders, without which "Base" would not be found
    // under "Base/".
    if (entry.is_directory()) name += '/';
    checked.push_back(name);
    const auto kept = c.there_before.find(name);
    // A mode the user chose wins; otherwise it depends on the kind of entry. In the ExistingFolder
    // case Base/ stays 0755 and Base/W2.Dat 0644, while Base/Words.Dat gets 0600 and Sound/ 0700.
    const unsigned expected = kept != c.there_before.end() ? kept->second
                              : entry.is_directory()       ? 0700u
                                                           : 0600u;
    EXPECT_EQ(expected, ModeOf(entry.path()))
        << name << " is 0" << std::oct << ModeOf(entry.path());
  }
  // Guards against a loop that passed because it saw too little. A superset is enough, since the
  // lock is in the list too.
  EXPECT_THAT(checked, ::testing::IsSupersetOf({"Base/", "Base/Log.Lorvan", "Base/Words.Dat",
                                                "Base/W2.Dat", "Sound/", "ReadMe.Txt"}));
  // The iterator yields only what is inside the folder, so the folder's own mode is checked apart,
  // under the key "".
  const auto root = c.there_before.find("");
  EXPECT_EQ(root != c.there_before.end() ? root->second : 0700u, ModeOf(temp / "brain"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkFolderPrivacy,
    ::testing::Values(PrivacyCase{.name = "NewFolder"},
                      // The folder and one of its files the user made, open to others: the
                      // program opens nothing more, and closes nothing the user chose.
                      PrivacyCase{
                          .name = "ExistingFolder",
                          .there_before = {{"", 0755}, {"Base/", 0755}, {"Base/W2.Dat", 0644}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace besedka
