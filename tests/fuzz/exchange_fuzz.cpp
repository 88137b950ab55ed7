// The exchange file, written by another program, on any bytes: the text it gives holds none of
// the characters that structure the phrase store, its line breaks are all CR LF, and nothing but
// those characters and the form of the breaks is lost. Reading the file gives the same text as
// reading its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "selftalk/ExchangeFile.h"

using besedka::fuzz::CountOf;
using besedka::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = besedka::ExchangeTextFromBytes(bytes);

  Require(text.find_first_of("^_;") == std::string::npos, "no reserved character comes through");
  std::size_t others = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      Require(i + 1 < text.size() && text[i + 1] == '\n', "a CR is followed by an LF");
    } else if (text[i] == '\n') {
      Require(i > 0 && text[i - 1] == '\r', "an LF follows a CR");
    } else {
      ++others;
    }
  }
  const std::size_t dropped = CountOf(bytes, '\r') + CountOf(bytes, '\n') + CountOf(bytes, '^') +
                              CountOf(bytes, '_') + CountOf(bytes, ';');
  Require(others == bytes.size() - dropped, "every other byte is kept");

  const auto path = besedka::fuzz::ScratchFolder() / "Txt.Dat";
  besedka::fuzz::WriteFile(path, bytes);
  Require(besedka::ReadExchangeFile(path) == text, "the file reads as its bytes do");
  return 0;
}
