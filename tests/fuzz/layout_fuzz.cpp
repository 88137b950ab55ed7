// The layout converter on any text: the length stays, each character is converted on its own,
// code page bytes above 127 stay as they are, and of the characters that structure the phrase
// store only ";" can come out, and only from "$".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "text/LayoutConverter.h"

using besedka::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string converted = besedka::ConvertLayout(text);
  Require(converted.size() == text.size(), "the length stays");
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char in = text[i];
    const char out = converted[i];
    Require(besedka::ConvertLayout(std::string_view(&in, 1)) == std::string(1, out),
            "a character converts the same wherever it stands");
    if (static_cast<unsigned char>(in) >= 0x80) Require(out == in, "a byte above 127 stays");
    Require(out != '^', "no \"^\" comes out");
    Require(out != '_' || in == '_', "\"_\" comes only from \"_\"");
    Require(out != ';' || in == '$', "\";\" comes only from \"$\"");
  }
  return 0;
}
