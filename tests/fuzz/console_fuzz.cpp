// The terminal chat on any input lines, valid UTF-8 or not, commands included, with idle ticks
// between them: nothing may crash or hang, everything it prints is valid UTF-8 with no control
// character but the line breaks, and whatever it learns adds to the phrase store none of the
// characters that structure it but its own, and only whole records.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "history/Clock.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/Record.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/WorkFolder.h"
#include "text/Cp1251.h"
#include "ui/console/ConsoleChat.h"

namespace {

class FixedClock : public besedka::Clock {
 public:
  std::string ShortDate() const override { return "01.02.2003"; }
  std::string LongTime() const override { return "04:05:06"; }
};

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
    if (length == 0 || i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// Counts the "^" and ";" of the store, and requires every line after the header to be a record.
std::size_t Structure(const std::filesystem::path& store, std::size_t& semis) {
  std::size_t carets = 0;
  semis = 0;
  const auto entries = besedka::ReadStorageForm(besedka::fuzz::ReadFile(store));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    carets += besedka::fuzz::CountOf(entries[i], '^');
    semis += besedka::fuzz::CountOf(entries[i], ';');
    if (i > 0) {
      besedka::fuzz::Require(besedka::ParseRecord(entries[i]).has_value(),
                             "every line the chat leaves in the store is a record");
    }
  }
  return carets;
}

bool HasControlCharacter(std::string_view s) {
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) return true;
  }
  // U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '\xC2' && static_cast<unsigned char>(s[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(s[i + 1]) >= 0x80) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace besedka;
  using namespace besedka::fuzz;
  FuzzedDataProvider provider(data, size);
  EmptyScratchFolder();
  const auto base = ScratchFolder() / "Base";
  // A small Base of our own: one answered key and a line in every other file.
  const auto write = [&](const char* name, std::string_view utf8) {
    WriteFile(base / name, Utf8ToCp1251(utf8));
  };
  write("Words.Dat", "Фразы\r\nПРИВЕТ.^Здравствуй.;\r\n");
  write("W1.Dat", "Не знаю.\r\nА ты?\r\n");
  write("W2.Dat", "Понятно.\r\nКак дела?\r\n");
  write("Povtor.Dat", "Ты повторяешься.\r\n");
  write("X.Dat", "Не груби.\r\n");
  write("BigString.Dat", "Слишком длинно.\r\n");
  write("Pause.Dat", "Помолчим?\r\n");
  write("Log.Lorvan", "");
  const auto store = base / "Words.Dat";

  FuzzRandom random(provider);
  FixedClock clock;
  std::ostringstream out, err;
  ChatSession session{WorkFolder(ScratchFolder())};
  ConsoleChat chat(session, random, clock, out, err);
  chat.LoadStore();
  const int lines = provider.ConsumeIntegralInRange(1, 6);
  for (int i = 0; i < lines && !chat.finished(); ++i) {
    std::size_t semis_before = 0, semis_after = 0;
    const std::size_t carets_before = Structure(store, semis_before);
    chat.HandleLine(provider.ConsumeRandomLengthString(400));
    const int ticks = provider.ConsumeIntegralInRange(0, 3);
    for (int t = 0; t < ticks; ++t) chat.IdleTimerTick();
    // The store as the line's saves leave it.
    chat.FinishSaves();
    const std::size_t carets_after = Structure(store, semis_after);
    Require(carets_after <= carets_before + 1, "a line adds at most one \"^\" to the store");
    Require(semis_after <= semis_before + 1, "a line adds at most one \";\" to the store");
  }
  Require(IsValidUtf8(out.str()), "the chat prints valid UTF-8");
  Require(!HasControlCharacter(out.str()), "the chat prints no control character");
  return 0;
}
