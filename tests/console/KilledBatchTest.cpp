// The real program killed at every rename of a command that writes several files: `train`,
// `base forget --fallback`, `base check --fix` and `base import`, each run under strace with
// SIGKILL injected at its Nth rename. After the next start (the terminal chat or a command of
// the tool) the Base files are, byte for byte, all as they were before the command or all as
// an uninterrupted run leaves them, and neither a commit record nor a temporary file is left.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunBesedka.h"
#include "support/TempFolder.h"

namespace besedka {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using Snapshot = std::map<std::string, std::string>;

constexpr const char* kEnvironment = "BESEDKA_TICK_MS=86400000 BESEDKA_RANDOM_SCRIPT=3,141,592,65";

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool StraceWorks() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// The program run under strace, which records its renames in trace.txt and, with `kill_at`,
// kills it as it enters its rename number `kill_at`.
void RunTraced(const TempFolder& folder, const std::string& arguments, int kill_at) {
  std::string trace = "strace -f -qq -o trace.txt -e trace=rename";
  if (kill_at > 0) trace += " -e inject=rename:signal=KILL:when=" + std::to_string(kill_at);
  const std::string command = "cd " + Quoted(folder.path().string()) +
                              " && env -u BESEDKA_HOME LC_ALL=C ASAN_OPTIONS=detect_leaks=0 " +
                              kEnvironment + " " + trace + " " + Quoted(BESEDKA_BINARY) + " " +
                              arguments + " < /dev/null > out.txt 2> err.txt";
  (void)std::system(command.c_str());
}

// The renames the last traced run asked for, in order (the program's own, not strace's notes).
std::vector<std::string> Renames(const TempFolder& folder) {
  std::istringstream lines(folder.ReadBytes("trace.txt"));
  std::vector<std::string> renames;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("rename(") != std::string::npos) renames.push_back(line);
  }
  return renames;
}

// Every file of Base but the lock, whose content is the last locker's pid.
Snapshot Take(const TempFolder& folder) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(folder / "Base")) {
    const std::string name = entry.path().filename().string();
    if (name != ".besedka.lock") files[name] = folder.ReadBytes("Base/" + name);
  }
  return files;
}

// What a write in progress leaves in Base: its commit record and temporary files.
std::vector<std::string> Leftovers(const Snapshot& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

void WriteCp1251Lines(const TempFolder& folder, const std::string& name,
                      const std::vector<std::string>& lines) {
  folder.WritePlainLines("Base/" + name, lines);
}

struct Command {
  const char* name;
  std::string arguments;
  void (*set_up)(const TempFolder&);
  std::string next_start;  // the start that finds what the killed run left
};

void TrainingFolder(const TempFolder& folder) {
  folder.WriteBytes("lines.txt",
                    "привет\nкак дела?\nчто нового?\nпривет\nрасскажи о себе\nа ты кто?\n");
}

void ForgettingFolder(const TempFolder& folder) {
  WriteCp1251Lines(folder, "Words.Dat", {"Запас", "ПРИВЕТ^Пока.;Здравствуй.;", "ПОКА.^Ну пока.;"});
  WriteCp1251Lines(folder, "W1.Dat", {"Не знаю.", "Пока."});
  WriteCp1251Lines(folder, "W2.Dat", {"Пока.", "Понятно."});
}

void CheckingFolder(const TempFolder& folder) {
  WriteCp1251Lines(folder, "Words.Dat",
                   {"Запас", "ПРИВЕТ^Здравствуй.;", "^битая строка", "КАК ДЕЛА?^Хорошо.;"});
}

void ImportingFolder(const TempFolder& folder) {
  WriteCp1251Lines(folder, "Words.Dat", {"Запас", "СТАРОЕ^Было.;"});
  folder.WriteBytes("export.txt", "Запас\nНОВОЕ^Стало.;\n_ЕЩЁ^И это.;\n");
}

std::vector<Command> Commands() {
  return {
      {"train", "train lines.txt", TrainingFolder, "--console"},
      {"forget", "base forget --fallback Пока.", ForgettingFolder, "base stats"},
      {"check", "base check --fix", CheckingFolder, "base export"},
      {"import", "base import export.txt", ImportingFolder, "base log"},
  };
}

void Prepare(const TempFolder& folder, const Command& command) {
  folder.CopyDefaultData();
  command.set_up(folder);
}

TEST(KilledBatchTest, AKillAtAnyRenameLeavesAllFilesOldOrAllNewAfterTheNextStart) {
  if (!StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.name);
    TempFolder reference;
    Prepare(reference, command);
    const Snapshot before = Take(reference);
    RunTraced(reference, command.arguments, 0);
    ASSERT_EQ("", reference.ReadBytes("err.txt"));
    const Snapshot after = Take(reference);
    ASSERT_NE(before, after);
    ASSERT_EQ(std::vector<std::string>{}, Leftovers(after));
    const std::vector<std::string> renames = Renames(reference);
    // The record goes in first; the files' renames follow it.
    std::size_t record = 0;
    while (record < renames.size() && renames[record].find(".besedka.commit-") == std::string::npos)
      ++record;
    ASSERT_LT(record, renames.size()) << "no commit record among the renames";
    ASSERT_LT(record + 2, renames.size()) << "fewer than two files after the record";

    for (std::size_t n = 1; n <= renames.size(); ++n) {
      SCOPED_TRACE("killed at rename " + std::to_string(n) + ": " + renames[n - 1]);
      TempFolder folder;
      Prepare(folder, command);
      RunTraced(folder, command.arguments, static_cast<int>(n));
      // Killed in the middle of the write: something of it is still in Base.
      ASSERT_NE(std::vector<std::string>{}, Leftovers(Take(folder)));
      const testing::ProgramResult next =
          testing::RunBesedka(folder, command.next_start, kEnvironment, "/dev/null");
      EXPECT_EQ(0, next.status) << next.err;
      const Snapshot found = Take(folder);
      EXPECT_EQ(std::vector<std::string>{}, Leftovers(found));
      // Up to the record's own rename the command had decided nothing; after it, everything.
      EXPECT_TRUE(found == (n <= record + 1 ? before : after));
    }
  }
}

}  // namespace
}  // namespace besedka
