// The storage reader on any bytes, as RTF or as plain text: it never crashes, never recurses and
// never hangs; what it reads, written back, reads as the same entries, and writing that again
// gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "phrasebase/StorageForm.h"

using besedka::fuzz::CountOf;
using besedka::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = besedka::ReadStorageForm(bytes);

  const std::string written = besedka::WriteStorageForm(entries);
  const auto again = besedka::ReadStorageForm(written);
  Require(again == entries, "a written list reads back as the same entries");
  Require(besedka::WriteStorageForm(again) == written, "writing is the same for the same entries");

  // Without an RTF opening anywhere the bytes are plain text: every byte but the line breaks
  // lands in some entry, and no entry holds a line break.
  if (bytes.find("{\\rtf") == std::string_view::npos) {
    std::size_t kept = 0;
    for (const auto& entry : entries) {
      Require(entry.find_first_of("\r\n") == std::string::npos, "a plain entry has no break");
      kept += entry.size();
    }
    Require(kept == bytes.size() - CountOf(bytes, '\r') - CountOf(bytes, '\n'),
            "plain text loses nothing but its line breaks");
  }
  return 0;
}
