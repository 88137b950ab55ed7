// How the tests print the core's value types in a failure message, field by field instead of as
// the bytes GoogleTest falls back on.
#pragma once

#include <ostream>

#include "appearance/LineLook.h"
#include "io/FileStamp.h"

namespace besedka {

inline void PrintTo(const Rgb& rgb, std::ostream* os) {
  *os << "rgb(" << int{rgb.red} << ", " << int{rgb.green} << ", " << int{rgb.blue} << ")";
}

inline void PrintTo(const LineLook& look, std::ostream* os) {
  PrintTo(look.color, os);
  *os << " " << look.font_name << " " << look.font_size << (look.bold ? " bold" : "")
      << (look.italic ? " italic" : "");
}

inline void PrintTo(const FileStamp& stamp, std::ostream* os) {
  *os << "device " << stamp.device << ", inode " << stamp.inode << ", " << stamp.size
      << " bytes, modified " << stamp.modified_ns << " ns, changed " << stamp.changed_ns << " ns";
}

}  // namespace besedka
