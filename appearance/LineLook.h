// How a line is drawn in the dialogue view: colour and font. The core only carries these values
// between the pickers and the view; it never interprets them.
#pragma once

#include <cstdint>
#include <string>

namespace besedka {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct LineLook {
  Rgb color;
  std::string font_name = "MS Sans Serif";  // UTF-8: a font face name, not conversation text
  int font_size = 8;
  bool bold = false;
  bool italic = false;
  friend bool operator==(const LineLook&, const LineLook&) = default;
};

}  // namespace besedka
