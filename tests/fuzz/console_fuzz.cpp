// The terminal chat on any input lines, valid UTF-8 or not, commands included, with idle ticks
// between them: nothing may crash or hang, everything it prints is valid UTF-8, and whatever it
// learns adds to the phrase store none of the characters that structure it but its own.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/Cp1251.h"
#include "history/Clock.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/StorageForm.h"
#include "phrasebase/WorkFolder.h"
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

std::size_t Structure(const std::filesystem::path& store, std::size_t& semis) {
  std::size_t carets = 0;
  semis = 0;
  for (const auto& e : besedka::ReadStorageForm(besedka::fuzz::ReadFile(store))) {
    carets += besedka::fuzz::CountOf(e, '^');
    semis += besedka::fuzz::CountOf(e, ';');
  }
  return carets;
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
  ConsoleChat chat(WorkFolder(ScratchFolder()), random, clock, out, err);
  chat.LoadStore();
  const int lines = provider.ConsumeIntegralInRange(1, 6);
  for (int i = 0; i < lines && !chat.finished(); ++i) {
    std::size_t semis_before = 0, semis_after = 0;
    const std::size_t carets_before = Structure(store, semis_before);
    chat.HandleLine(provider.ConsumeRandomLengthString(400));
    const int ticks = provider.ConsumeIntegralInRange(0, 3);
    for (int t = 0; t < ticks; ++t) chat.IdleTimerTick();
    const std::size_t carets_after = Structure(store, semis_after);
    Require(carets_after <= carets_before + 1, "a line adds at most one \"^\" to the store");
    Require(semis_after <= semis_before + 1, "a line adds at most one \";\" to the store");
  }
  Require(IsValidUtf8(out.str()), "the chat prints valid UTF-8");
  return 0;
}
