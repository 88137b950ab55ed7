// The phrase store tool on a folder whose store has a journal beside it: every command works on
// the store with its journal's changes, a writing command first writes them into the store
// under its lock (a reading one leaves the journal as it is), and a journal written beside
// another store is reported and never applied.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "phrasebase/HeldReplyFile.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "support/BaseFolder.h"
#include "support/ConsoleProcess.h"
#include "support/LateClock.h"
#include "support/RunBesedka.h"
#include "text/Cp1251.h"
#include "ui/console/tool/BaseTool.h"

namespace besedka::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Read by a reader that knows nothing of the journal.
Lines FileAlone(const fs::path& file) {
  PhraseList list;
  list.Load(file);
  return Utf8Entries(list.entries());
}

class JournalTool : public BaseFolderTest<> {
 protected:
  JournalTool() {
    WriteSmallBase(temp_);
    Write("Words.Dat", {"Фразы", "ПРИВЕТ.^Здравствуй.;", "СТАРОЕ.^"});
    // What a chat killed after two turns leaves: a record learned, one taken out by the phrase
    // store window, both only in the journal.
    PhraseStore chat(Store(), kLateClock);
    chat.Current().Append(Utf8ToCp1251("ЖУРНАЛ.^Запись.;"));
    chat.Remove(2);
    chat.SaveChanges();
  }

  fs::path Store() const { return temp_ / "Base/Words.Dat"; }
  fs::path Journal() const { return temp_ / "Base/Words.Jnl"; }

  ProgramResult Run(std::vector<std::string> args) const {
    std::vector<std::string_view> views(args.begin(), args.end());
    return Captured([&](std::ostream& out, std::ostream& err) {
      return RunBase(WorkFolder(temp_.path()), views, out, err);
    });
  }

  const Lines journalled_{"Фразы", "ПРИВЕТ.^Здравствуй.;", "ЖУРНАЛ.^Запись.;"};
};

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  std::string out_holds;  // a piece of what the command prints
  Lines store_after;      // the file alone once the command has ended
  bool writes = true;     // it takes the lock and folds the journal in first
};

class JournalToolCommand : public JournalTool, public ::testing::WithParamInterface<CommandCase> {};

// Each command sees the journal's changes; a writing one leaves them in the file with no journal
// beside it.
TEST_P(JournalToolCommand, WorksOnTheStoreWithItsJournal) {
  const CommandCase& c = GetParam();
  ASSERT_TRUE(fs::exists(Journal()));
  ASSERT_EQ((Lines{"Фразы", "ПРИВЕТ.^Здравствуй.;", "СТАРОЕ.^"}), FileAlone(Store()));

  const ProgramResult result = Run(c.args);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find(c.out_holds)) << result.out;
  EXPECT_EQ(!c.writes, fs::exists(Journal()));
  EXPECT_EQ(c.store_after, FileAlone(Store()));
  EXPECT_EQ(c.store_after == journalled_ || !c.writes, Read("Words.Dat") == journalled_);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, JournalToolCommand,
    ::testing::Values(
        CommandCase{"Compact",
                    {"compact"},
                    "Wrote the changes of Base/Words.Jnl into Base/Words.Dat and removed the "
                    "journal.\n",
                    {"Фразы", "ПРИВЕТ.^Здравствуй.;", "ЖУРНАЛ.^Запись.;"}},
        CommandCase{"Stats",
                    {"stats"},
                    "records:          2 ",
                    {"Фразы", "ПРИВЕТ.^Здравствуй.;", "СТАРОЕ.^"},
                    false},
        CommandCase{"Export",
                    {"export"},
                    "ПРИВЕТ.^Здравствуй.;\nЖУРНАЛ.^Запись.;\n",
                    {"Фразы", "ПРИВЕТ.^Здравствуй.;", "СТАРОЕ.^"},
                    false},
        CommandCase{"Check",
                    {"check"},
                    "no irregular lines among 2 records",
                    {"Фразы", "ПРИВЕТ.^Здравствуй.;", "СТАРОЕ.^"},
                    false},
        CommandCase{"CheckFix",
                    {"check", "--fix"},
                    "no irregular lines among 2 records",
                    {"Фразы", "ПРИВЕТ.^Здравствуй.;", "ЖУРНАЛ.^Запись.;"}},
        CommandCase{"Forget",
                    {"forget", "Запись."},
                    "Запись.",
                    {"Фразы", "ПРИВЕТ.^Здравствуй.;", "ЖУРНАЛ.^"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// A chat's fallback additions live in W2.Jnl beside W2.Dat until it ends: the tool sees them, a
// writing command writes them into W2.Dat first, and a backup holds them.
class FallbackJournalTool : public JournalTool {
 protected:
  FallbackJournalTool() {
    HeldReplyFile chat(List(), kLateClock);
    chat.Add(Utf8ToCp1251("Из журнала."));
  }
  fs::path List() const { return temp_ / "Base/W2.Dat"; }
  fs::path ListJournal() const { return temp_ / "Base/W2.Jnl"; }

  const Lines before_{"Понятно.", "Как дела?"};
  const Lines journalled_list_{"Понятно.", "Как дела?", "Из журнала."};
};

struct FallbackCase {
  const char* name;
  std::vector<std::string> args;
  std::string out_holds;
  Lines list_after;  // W2.Dat alone once the command has ended
  bool writes = true;
};

class FallbackJournalCommand : public FallbackJournalTool,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(FallbackJournalCommand, WorksOnTheFallbackFileWithItsJournal) {
  const FallbackCase& c = GetParam();
  ASSERT_TRUE(fs::exists(ListJournal()));
  ASSERT_EQ(before_, FileAlone(List()));

  const ProgramResult result = Run(c.args);

  EXPECT_EQ(0, result.status) << result.err;
  EXPECT_NE(std::string::npos, result.out.find(c.out_holds)) << result.out;
  EXPECT_EQ(!c.writes, fs::exists(ListJournal()));
  EXPECT_EQ(c.list_after, FileAlone(List()));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FallbackJournalCommand,
    ::testing::Values(
        FallbackCase{"Compact",
                     {"compact"},
                     "Wrote the changes of Base/W2.Jnl into Base/W2.Dat and removed the journal.\n",
                     {"Понятно.", "Как дела?", "Из журнала."}},
        FallbackCase{"Check", {"check"}, "no irregular lines", {"Понятно.", "Как дела?"}, false},
        FallbackCase{"CheckFix",
                     {"check", "--fix"},
                     "no irregular lines",
                     {"Понятно.", "Как дела?", "Из журнала."}},
        FallbackCase{"ForgetAJournalledEntry",
                     {"forget", "--fallback", "Из журнала."},
                     "Из журнала.",
                     {"Понятно.", "Как дела?"}},
        FallbackCase{"ForgetAnotherEntry",
                     {"forget", "--fallback", "Понятно."},
                     "Понятно.",
                     {"Как дела?", "Из журнала."}},
        FallbackCase{"ForgetDryRun",
                     {"forget", "--fallback", "--dry-run", "Из журнала."},
                     "Из журнала.",
                     {"Понятно.", "Как дела?"},
                     false},
        FallbackCase{"Export", {"export"}, "ЖУРНАЛ.^Запись.;", {"Понятно.", "Как дела?"}, false}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

TEST_F(FallbackJournalTool, ABackupHoldsTheFallbackJournalsAdditionsAndNotTheJournal) {
  const fs::path archive = temp_ / "base.tar.gz";
  const ProgramResult backup = Run({"backup", archive.string()});
  ASSERT_EQ(0, backup.status) << backup.err;
  ASSERT_TRUE(fs::exists(ListJournal()));
  fs::remove(ListJournal());
  Write("W2.Dat", {"Другое."});
  const ProgramResult restore = Run({"restore", archive.string()});
  ASSERT_EQ(0, restore.status) << restore.err;
  EXPECT_EQ(journalled_list_, FileAlone(List()));
  EXPECT_FALSE(fs::exists(ListJournal()));
}

// Replaced by hand since the journal was written: check reports the journal, --fix removes it.
TEST_F(FallbackJournalTool, AJournalBesideAReplacedFallbackFileIsReportedAndRemoved) {
  Write("W2.Dat", {"Новое."});
  const ProgramResult check = Run({"check"});
  EXPECT_EQ(1, check.status);
  EXPECT_NE(std::string::npos, check.out.find("Base/W2.Jnl was written beside another "
                                              "Base/W2.Dat and is not applied"))
      << check.out;
  const ProgramResult fix = Run({"check", "--fix"});
  EXPECT_EQ(0, fix.status) << fix.err;
  EXPECT_FALSE(fs::exists(ListJournal()));
  EXPECT_EQ((Lines{"Новое."}), FileAlone(List()));
}

TEST_F(JournalTool, ABackupOfTheStoreHoldsItsJournal) {
  const ProgramResult forget = Run({"forget", "Запись."});
  ASSERT_EQ(0, forget.status) << forget.err;
  EXPECT_EQ(journalled_, FileAlone(temp_ / "Base/Words.Dat.bak"));
}

// Replaced by hand (or by another program) since the journal was written: the journal's changes
// belong to a store that is gone, so they are never applied; check says so, --fix and compact
// remove the journal, and the new store is left as it is.
TEST_F(JournalTool, AJournalBesideAReplacedStoreIsReportedAndRemovedUnapplied) {
  const Lines replaced{"Фразы", "НОВЫЙ.^"};
  Write("Words.Dat", replaced);

  const ProgramResult check = Run({"check"});
  EXPECT_EQ(1, check.status);
  EXPECT_NE(std::string::npos,
            check.out.find("Base/Words.Jnl was written beside another Base/Words.Dat and is not "
                           "applied; besedka base check --fix removes it.\n"))
      << check.out;
  EXPECT_TRUE(fs::exists(Journal()));
  EXPECT_EQ(replaced, Read("Words.Dat"));

  const fs::path kept = temp_ / "kept.Jnl";
  fs::copy_file(Journal(), kept);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check", "--fix"}, std::vector<std::string>{"compact"}}) {
    SCOPED_TRACE(args.front());
    if (!fs::exists(Journal())) fs::copy_file(kept, Journal());
    const ProgramResult fix = Run(args);
    EXPECT_EQ(0, fix.status) << fix.err;
    EXPECT_NE(std::string::npos,
              fix.out.find("Removed Base/Words.Jnl, which was written beside another "
                           "Base/Words.Dat; none of it was applied.\n"))
        << fix.out;
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_EQ(replaced, FileAlone(Store()));
  }
}

// Through the real program: while a chat is open its journal is read by the tool's reading
// commands and left alone by the writing ones, which are refused; the chat's exit writes it into
// the store. A chat killed leaves its journal, and the next start of the program writes it in.
TEST(JournalWithAChat, TheToolReadsAnOpenChatsJournalAndAKilledChatsJournalIsWrittenIn) {
  TempFolder temp;
  temp.WritePlainLines("Base/Words.Dat", {"Фразы"});
  temp.WritePlainLines("Base/W1.Dat", {"Не знаю."});
  temp.WritePlainLines("Base/W2.Dat", {"Понятно."});
  for (const char* name : {"Povtor.Dat", "X.Dat", "BigString.Dat", "Pause.Dat", "Log.Lorvan"}) {
    temp.WritePlainLines(std::string("Base/") + name, {"Строка."});
  }
  const fs::path store = temp / "Base/Words.Dat";
  const fs::path journal = temp / "Base/Words.Jnl";
  const auto learned = [&](const Lines& entries) {
    for (const std::string& entry : entries) {
      if (entry.find("ЗЕЛЁНЫЙ СЛОН.^") != std::string::npos) return true;
    }
    return false;
  };

  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "closed");
    temp.WritePlainLines("Base/Words.Dat", {"Фразы"});
    fs::remove(journal);
    ConsoleProcess chat(fs::canonical(temp.path()));
    chat.Loaded();
    // The first phrase of a run is never learned: there is no previous reply to answer.
    ASSERT_EQ("Понятно.", chat.Say("привет").reply.value_or(""));
    ASSERT_EQ("Понятно.", chat.Say("единорог в саду").reply.value_or(""));
    // The store was written just now, so the first save rewrites it whole; the next appends.
    ASSERT_EQ("Понятно.", chat.Say("зелёный слон").reply.value_or(""));
    // A turn's save ends just after its reply.
    for (int i = 0; i < 300 && !learned(ReadEntriesUtf8(store)); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(learned(ReadEntriesUtf8(store)));

    const ProgramResult exported = RunBesedka(temp, "base export", "", "/dev/null");
    EXPECT_EQ(0, exported.status) << exported.err;
    EXPECT_NE(std::string::npos, exported.out.find("ЗЕЛЁНЫЙ СЛОН.^")) << exported.out;
    const ProgramResult compact = RunBesedka(temp, "base compact", "", "/dev/null");
    EXPECT_EQ(1, compact.status);
    EXPECT_EQ("besedka: a chat is open on this folder; close it first\n", compact.err);
    EXPECT_TRUE(fs::exists(journal)) << "a turn after the first writes the journal only";

    if (killed) {
      ASSERT_EQ(0, ::kill(chat.pid(), SIGKILL));
      chat.Finish();
      EXPECT_TRUE(fs::exists(journal));
      // Any start of the program with the folder to itself writes a dead chat's journal in.
      const ProgramResult stats = RunBesedka(temp, "base stats", "", "/dev/null");
      EXPECT_EQ(0, stats.status) << stats.err;
    } else {
      EXPECT_EQ(0, chat.Finish()) << chat.err();
    }
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(learned(FileAlone(store)));
  }
}

}  // namespace
}  // namespace besedka::testing
