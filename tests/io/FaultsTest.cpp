// Faults of the file system met by the real program in the terminal: a Base folder that cannot
// be written, a full disk, a phrase store that is a folder, files that cannot be read, files
// removed between two turns. Each gives its error text with the file's path, the conversation
// goes on, and no file that was there before is damaged or emptied.
//
// Tests run as root here, and root passes every permission check, so a fault is made real by the
// means that binds the process: permissions bind a process run as `nobody`, a size-limited
// tmpfs is full for everyone, an immutable folder refuses root too, a file-size limit stops any
// writer. A case that has no such means on this machine is skipped and says why.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ConsoleProcess.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;

// What a file was: its bytes and its permission bits, or that it was a folder.
struct Snapshot {
  std::map<std::string, std::string> contents;
  std::map<std::string, unsigned> modes;
  bool operator==(const Snapshot&) const = default;
};

// A failure lists the files and how each differs, not the bytes of the maps.
void PrintTo(const Snapshot& snapshot, std::ostream* os) {
  for (const auto& [name, bytes] : snapshot.contents) {
    *os << "\n  " << name << " (" << bytes.size() << " bytes, mode " << std::oct
        << snapshot.modes.at(name) << std::dec << ")";
  }
}

Snapshot Take(const fs::path& base) {
  Snapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    const std::string name = fs::relative(entry.path(), base).string();
    // Every chat makes the empty lock file that keeps the tool out; it is no file of the store.
    if (name == ".besedka.lock") continue;
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    snapshot.modes[name] = info.st_mode & 07777;
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      snapshot.contents[name] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      snapshot.contents[name] = "<folder>";
    }
  }
  return snapshot;
}

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The working folder of one case, with a small Base of our own. With three turns: "привет" reads
// the store and W2.Dat and writes nothing; "хорошо" stores itself in W2.Dat and then learns, so
// it writes; "как дела?" is answered by the store's one key and writes nothing.
class Workplace {
 public:
  Workplace() : root_(fs::canonical(temp_.path())) { Fill(root_); }
  ~Workplace() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  }

  void Fill(const fs::path& root) {
    root_ = root;
    const auto write = [&](const char* name, const std::vector<std::string>& lines) {
      std::string bytes;
      for (const auto& line : lines) bytes += line + "\r\n";
      fs::create_directories(root_ / "Base");
      std::ofstream(root_ / "Base" / name, std::ios::binary) << Utf8ToCp1251(bytes);
    };
    write("Words.Dat", {"Фразы", "КАК ДЕЛА?^Хорошо.;"});
    write("W1.Dat", {"Не знаю.", "А ты?"});
    write("W2.Dat", {"Понятно.", "Как дела?"});
    write("Povtor.Dat", {"Ты повторяешься."});
    write("X.Dat", {"Не груби."});
    write("BigString.Dat", {"Слишком длинно."});
    write("Pause.Dat", {"Помолчим?"});
    write("Log.Lorvan", {"Журнал"});
  }

  // A place under the test's folder for a file system of its own.
  fs::path Spare(const char* name) const {
    const fs::path spare = fs::canonical(temp_.path()) / name;
    fs::create_directories(spare);
    return spare;
  }
  const fs::path& root() const { return root_; }
  fs::path Base() const { return root_ / "Base"; }
  // Run when the case ends, last first: unmounts, attribute removals.
  void Undo(std::function<void()> step) { undo_.push_back(std::move(step)); }

  ConsoleProcess::Options options;

 private:
  TempFolder temp_;
  fs::path root_;
  std::vector<std::function<void()>> undo_;
};

// Permission bits bind a process that is not root: as root the program runs as `nobody`.
std::string AsUnprivileged(Workplace& place) {
  if (ConsoleProcess::RunningAsRoot()) {
    ConsoleProcess::GiveToNobody(place.root());
    place.options.as_nobody = true;
  }
  return {};
}

using Setup = std::function<std::string(Workplace&)>;
// Acts between the first and the second turn.
using Between = std::function<void(Workplace&)>;

// The conversation each fault meets: three turns, the fault's error in place of a reply where it
// strikes. A case states the fault and what it changes of this conversation.
struct FaultCase {
  const char* name;
  Setup setup;                   // makes the fault; returns why it cannot be made here, or nothing
  Between between = nullptr;     // acts after the first turn, or nothing
  bool store_readable = true;    // whether the loading step can read the store
  const char* first = "привет";  // the phrase of the first turn and its reply, or its error
  const char* first_answer = "reply: Понятно.";
  const char* second = "хорошо";
  const char* second_answer;        // where the fault strikes, as a rule
  const char* third = "как дела?";  // the conversation goes on
  const char* third_answer = "reply: Хорошо.";
  // What the second turn's saves, written after its reply, report once they have failed: each
  // file that failed, once. A turn that fails the same saves again follows, and adds nothing.
  std::vector<const char*> second_saves_reports = {};
};

// A turn between the second and the third that writes the same two files again.
constexpr const char* kAgain = "ладно";

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

std::string ReadOnlyBase(Workplace& place) {
  AsUnprivileged(place);
  fs::permissions(place.Base(), fs::perms(0555));
  return {};
}

std::string ImmutableBase(Workplace& place) {
  if (!ConsoleProcess::RunningAsRoot()) return "chattr +i needs root";
  const std::string base = place.Base().string();
  if (!Shell("chattr +i '" + base + "'")) return "this file system has no immutable folders";
  place.Undo([base] { Shell("chattr -i '" + base + "'"); });
  return {};
}

std::string FullDisk(Workplace& place) {
  if (!ConsoleProcess::RunningAsRoot()) return "mounting a tmpfs needs root";
  const fs::path disk = place.Spare("disk");
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
    return std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
  }
  place.Undo([disk] { ::umount2(disk.c_str(), MNT_DETACH); });
  place.Fill(disk);
  // Every block the files left free is taken.
  std::ofstream filler(disk / "filler", std::ios::binary);
  const std::string block(4096, '\0');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
  }
  return {};
}

std::string SizeLimit(Workplace& place) {
  // Every file of the small Base is far below it; the first rewrite as RTF is not, nor is the
  // store's journal once a turn's entries follow its first line.
  place.options.file_size_limit = 100;
  return {};
}

std::string StoreIsAFolder(Workplace& place) {
  fs::remove(place.Base() / "Words.Dat");
  fs::create_directories(place.Base() / "Words.Dat");
  std::ofstream(place.Base() / "Words.Dat" / "inside.txt") << "kept";
  return {};
}

std::string Unreadable(Workplace& place, const char* name) {
  AsUnprivileged(place);
  fs::permissions(place.Base() / name, fs::perms::none);
  return {};
}

std::string BaseIsAFile(Workplace& place) {
  fs::remove_all(place.Base());
  std::ofstream(place.Base()) << "not a folder";
  return {};
}

std::string Nothing(Workplace&) { return {}; }

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, IsReportedWithItsPathAndTheConversationGoesOnWithNoFileDamaged) {
  const FaultCase& c = GetParam();
  Workplace place;
  if (const std::string why = c.setup(place); !why.empty()) GTEST_SKIP() << why;
  const fs::path base = place.Base();
  const bool base_is_folder = fs::is_directory(base);
  const Snapshot before = base_is_folder ? Take(base) : Snapshot{};

  // "<Base>" in the expected texts stands for the Base folder's absolute path.
  auto expected = [&](const char* text) {
    std::string s = text;
    if (const auto at = s.find("<Base>"); at != std::string::npos) s.replace(at, 6, base.string());
    return s;
  };
  auto answered = [&](const ConsoleProcess::Answer& answer) {
    return answer.error ? "error: " + *answer.error : "reply: " + answer.reply.value_or("<none>");
  };

  ConsoleProcess chat(place.root(), place.options);
  const auto loaded = chat.Loaded();
  if (c.store_readable) {
    EXPECT_EQ(
        std::vector<std::string>({"Загрузка окончена", "Загружено фраз выученных программой: 1"}),
        loaded);
  } else {
    // The loading step meets the store's failure first, with its reason.
    EXPECT_EQ(std::vector<std::string>{expected(c.first_answer).substr(sizeof "error: " - 1)},
              loaded);
  }
  EXPECT_EQ(expected(c.first_answer), answered(chat.Say(c.first)));
  if (c.between) c.between(place);
  const Snapshot before_second = base_is_folder ? Take(base) : Snapshot{};
  const ConsoleProcess::Answer second = chat.Say(c.second);
  std::vector<std::string> reports_expected;
  for (const char* report : c.second_saves_reports) reports_expected.push_back(expected(report));
  std::sort(reports_expected.begin(), reports_expected.end());
  if (!c.second_saves_reports.empty()) {
    // The reply first; the failures of the saves it started may come with it or just after.
    EXPECT_EQ(expected(c.second_answer), "reply: " + second.reply.value_or("<none>"));
    std::vector<std::string> reports;
    if (second.error) reports.push_back("error: " + *second.error);
    for (const std::string& line : chat.Collect(reports_expected.size() - reports.size())) {
      reports.push_back(line);
    }
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports_expected, reports);
    EXPECT_EQ(expected(c.second_answer), answered(chat.Say(kAgain)));
  } else {
    EXPECT_EQ(expected(c.second_answer), answered(second));
  }
  EXPECT_EQ(expected(c.third_answer), answered(chat.Say(c.third)));
  EXPECT_EQ(0, chat.Finish()) << chat.err();
  if (!c.second_saves_reports.empty()) {
    // Once each in the whole run: the failing turn after them added nothing, even late.
    std::vector<std::string> told;
    std::istringstream lines(chat.err());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("Cannot create file ")) told.push_back("error: " + line);
    }
    std::sort(told.begin(), told.end());
    EXPECT_EQ(reports_expected, told);
  }

  if (base_is_folder) {
    // Nothing the program did changed a file; what the test removed stays removed.
    EXPECT_EQ(before_second, Take(base));
    if (!c.between) {
      EXPECT_EQ(before, Take(base));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Fault,
    ::testing::Values(
        FaultCase{.name = "ReadOnlyBaseFolder",
                  .setup = ReadOnlyBase,
                  .second_answer = "reply: Понятно.",
                  .second_saves_reports =
                      {"error: Cannot create file <Base>/W2.Dat: permission denied",
                       "error: Cannot create file <Base>/Words.Dat: permission denied"}},
        FaultCase{.name = "ImmutableBaseFolder",
                  .setup = ImmutableBase,
                  .second_answer = "reply: Понятно.",
                  .second_saves_reports =
                      {"error: Cannot create file <Base>/W2.Dat: operation not permitted",
                       "error: Cannot create file <Base>/Words.Dat: operation not permitted"}},
        FaultCase{.name = "FullDisk",
                  .setup = FullDisk,
                  .second_answer = "reply: Понятно.",
                  .second_saves_reports =
                      {"error: Cannot create file <Base>/W2.Dat: no space left on device",
                       "error: Cannot create file <Base>/Words.Dat: no space left on device"}},
        FaultCase{
            .name = "FileSizeLimit",
            .setup = SizeLimit,
            .second_answer = "reply: Понятно.",
            .second_saves_reports = {"error: Cannot create file <Base>/W2.Dat: file too large",
                                     "error: Cannot create file <Base>/Words.Dat: file too large"}},
        FaultCase{.name = "PhraseStoreIsAFolder",
                  .setup = StoreIsAFolder,
                  .store_readable = false,
                  .first_answer = "error: Cannot open file <Base>/Words.Dat: is a directory",
                  .second_answer = "error: Cannot open file <Base>/Words.Dat: is a directory",
                  .third = "ты лох",
                  .third_answer = "reply: Не груби."},
        FaultCase{.name = "UnreadableStatementReplies",
                  .setup = [](Workplace& p) { return Unreadable(p, "W2.Dat"); },
                  .first_answer = "error: Cannot open file <Base>/W2.Dat: permission denied",
                  .second_answer = "error: Cannot open file <Base>/W2.Dat: permission denied"},
        FaultCase{.name = "UnreadablePhraseStore",
                  .setup = [](Workplace& p) { return Unreadable(p, "Words.Dat"); },
                  .store_readable = false,
                  .first_answer = "error: Cannot open file <Base>/Words.Dat: permission denied",
                  .second_answer = "error: Cannot open file <Base>/Words.Dat: permission denied",
                  .third = "ты лох",
                  .third_answer = "reply: Не груби."},
        FaultCase{
            .name = "StatementRepliesRemovedBetweenTurns",
            .setup = Nothing,
            .between = [](Workplace& p) { fs::remove(p.Base() / "W2.Dat"); },
            .second_answer = "error: Cannot open file <Base>/W2.Dat: no such file or directory"},
        FaultCase{
            .name = "PhraseStoreRemovedBetweenTurns",
            .setup = Nothing,
            .between = [](Workplace& p) { fs::remove(p.Base() / "Words.Dat"); },
            .second_answer = "error: Cannot open file <Base>/Words.Dat: no such file or directory",
            .third = "ты лох",
            .third_answer = "reply: Не груби."},
        FaultCase{.name = "BaseIsAFile",
                  .setup = BaseIsAFile,
                  .store_readable = false,
                  .first_answer = "error: Cannot open file <Base>/Words.Dat: not a directory",
                  .second = "ты лох",
                  .second_answer = "error: Cannot open file <Base>/X.Dat: not a directory",
                  .third = "/exit",
                  .third_answer = "error: Cannot open file <Base>/Log.Lorvan: not a directory"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace besedka::testing
