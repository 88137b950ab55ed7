// The storage reader on any bytes, as RTF or as plain text: it never crashes, never recurses and
// never hangs; fed in pieces cut anywhere it reads what it reads from the whole; what it reads,
// written back whole or in pieces, reads as the same entries, and writing that again gives the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "phrasebase/StorageForm.h"

using besedka::fuzz::CountOf;
using besedka::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses where the file is cut into pieces; the rest is the file.
  if (size == 0) return 0;
  const unsigned cut = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto entries = besedka::ReadStorageForm(bytes);

  // Pieces of 1 to 16 bytes, then longer ones, as a file read in pieces is cut.
  besedka::StorageFormReader reader;
  for (std::size_t at = 0, step = cut % 16 + 1; at < bytes.size();
       at += step, step = step * 3 + 1) {
    reader.Feed(bytes.substr(at, step));
  }
  Require(reader.Finish() == entries, "read in pieces, the file gives what it gives whole");

  const std::string written = besedka::WriteStorageForm(entries);
  std::string streamed;
  besedka::WriteStorageForm(entries, [&](std::string_view piece) { streamed += piece; });
  Require(streamed == written, "written in pieces, the list gives what it gives whole");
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
