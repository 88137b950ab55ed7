// The whole turn on any phrase against a small, arbitrary Base folder and any state the turn can
// be left in: in either mode, with files missing, a store of any bytes and views of any lines.
// Nothing may crash or hang; a failure is a FileError with its user's message; a phrase with a
// reserved character changes no file; only the files the turn may write change, and what the
// turn learns adds none of the characters that structure the phrase store except its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/ChatState.h"
#include "engine/PhraseIntake.h"
#include "engine/Turn.h"
#include "io/FileError.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/RecordError.h"
#include "phrasebase/RecordGrammar.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/WorkFolder.h"

namespace {

struct BaseFile {
  const char* name;
  bool written_by_turn;
};

constexpr std::array<BaseFile, 6> kFiles = {{
    {"Words.Dat", true},
    {"W1.Dat", true},
    {"W2.Dat", true},
    {"Povtor.Dat", false},
    {"X.Dat", false},
    {"BigString.Dat", false},
}};

// The lines a text becomes when it is appended to a list.
std::vector<std::string> LinesOf(std::string_view text) {
  besedka::PhraseList lines;
  lines.Append(text);
  return lines.entries();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace besedka;
  using namespace besedka::fuzz;
  FuzzedDataProvider provider(data, size);
  EmptyScratchFolder();
  const auto base = ScratchFolder() / "Base";
  std::filesystem::create_directories(base);

  std::array<std::string, kFiles.size()> before;
  std::array<bool, kFiles.size()> present{};
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    present[i] = provider.ConsumeIntegralInRange(0, 7) != 0;
    std::string bytes = provider.ConsumeRandomLengthString(512);
    if (provider.ConsumeBool()) bytes = WriteStorageForm(ReadStorageForm(bytes));
    before[i] = bytes;
    if (present[i]) WriteFile(base / kFiles[i].name, bytes);
  }

  FuzzHost host;
  host.mode = provider.ConsumeBool() ? Mode::kCpuUser : Mode::kCpuCpu;
  const int view_lines = provider.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < view_lines; ++i) host.view.push_back(provider.ConsumeRandomLengthString(32));
  ChatState state;
  state.PrevReply = provider.ConsumeRandomLengthString(32);
  state.PrevReplyUpper = provider.ConsumeBool() ? state.PrevReply : std::string();
  state.Reply = provider.ConsumeRandomLengthString(16);
  state.DepthPrefix.assign(provider.ConsumeIntegralInRange<std::size_t>(0, 3), '_');
  state.ContextDepth = provider.ConsumeIntegralInRange(0, 4);
  state.ContextLine = provider.ConsumeIntegralInRange(0, 12);
  const std::string prefix_before = state.DepthPrefix;
  const std::string phrase = provider.ConsumeRandomLengthString(300);
  (host.mode == Mode::kCpuUser ? host.input_line : host.exchange_text) = phrase;

  FuzzRandom random(provider);
  WorkFolder folder(ScratchFolder());
  PhraseStore store(folder.Resolve("Base\\Words.Dat"));
  try {
    RunTurn(state, host, TurnContext{.folder = folder, .store = store, .random = random});
  } catch (const RecordError& error) {
    // Only a record that already held a control byte can be refused: the intake leaves none.
    bool held = false;
    for (const auto& entry : ReadStorageForm(before[0])) held = held || HoldsControlByte(entry);
    Require(held && HoldsControlByte(error.record()), "the store refuses only old control bytes");
  } catch (const FileError& error) {
    const std::string message = error.what();
    const std::string path = error.path().string();
    const std::string headline = error.kind() == FileError::Kind::kCannotOpen
                                     ? "Cannot open file " + path
                                     : "Cannot create file " + path;
    Require(message == headline || message.starts_with(headline + ": "),
            "a failure carries the user's message with the file's path, then its reason");
  }

  const PhraseIntake intake = TakePhrase(phrase);
  const bool reserved = intake.outcome == PhraseIntake::Outcome::kReserved;
  const bool empty = intake.outcome == PhraseIntake::Outcome::kEmpty;
  Require(!reserved || host.refusals == 1, "a phrase with a reserved character is refused");
  const std::string shown = empty ? std::string() : ShownForm(intake.phrase);
  Require(!HoldsControlByte(shown), "the shown phrase holds no control byte");
  int grown = 0;
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const auto file = base / kFiles[i].name;
    if (!present[i]) {
      Require(!std::filesystem::exists(file), "a missing file is not created");
      continue;
    }
    const std::string after = ReadFile(file);
    if (after == before[i]) continue;
    Require(!reserved && !empty, "a refused or empty phrase changes no file");
    Require(kFiles[i].written_by_turn, "a reply file is never written");
    const auto old_entries = ReadStorageForm(before[i]);
    const auto new_entries = ReadStorageForm(after);
    if (i == 0) {
      // The store gains a record ending in "^" and may move one record to the end with the phrase
      // and a ";" after it: nothing else that structures it.
      std::size_t old_carets = 0, new_carets = 0, old_semis = 0, new_semis = 0;
      std::size_t old_lows = 0, new_lows = 0;
      for (const auto& e : old_entries) {
        old_carets += CountOf(e, '^'), old_semis += CountOf(e, ';'), old_lows += CountOf(e, '_');
      }
      for (const auto& e : new_entries) {
        new_carets += CountOf(e, '^'), new_semis += CountOf(e, ';'), new_lows += CountOf(e, '_');
      }
      Require(new_carets == old_carets + 1, "learning adds one \"^\"");
      Require(new_semis <= old_semis + 1, "learning adds at most one \";\"");
      Require(new_lows == old_lows + state.DepthPrefix.size(), "learning adds the prefix only");
      Require(state.DepthPrefix.size() <= prefix_before.size() + 1, "the prefix grows by one");
    } else {
      // A fallback file gains the shown phrase as its last entries, nothing else.
      auto expected = old_entries;
      const auto added = LinesOf(shown);
      expected.insert(expected.end(), added.begin(), added.end());
      Require(new_entries == expected, "a fallback file gains the shown phrase at its end");
      ++grown;
    }
  }
  Require(grown <= 1, "at most one fallback file learns");
  return 0;
}
