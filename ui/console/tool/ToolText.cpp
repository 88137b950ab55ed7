#include "ui/console/tool/ToolText.h"

#include "engine/Cp1251.h"

namespace besedka {

std::string DisplayName(const WorkFolder& folder, const std::filesystem::path& file) {
  const std::filesystem::path relative = file.lexically_relative(folder.root());
  if (relative.empty() || *relative.begin() == "..") return file.generic_string();
  return relative.generic_string();
}

std::filesystem::path FromCaller(const std::filesystem::path& caller, std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  if (caller.empty() || path.is_absolute()) return path;
  return caller / path;
}

std::string Counted(std::size_t count, std::string_view noun, std::string_view nouns) {
  return std::to_string(count) + " " + std::string(count == 1 ? noun : nouns);
}

std::string Quoted(std::string_view cp1251, std::size_t limit) {
  const bool cut = cp1251.size() > limit;
  if (cut) cp1251 = cp1251.substr(0, limit);
  return "\"" + Cp1251ToUtf8(cp1251) + (cut ? "…\"" : "\"");
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      ch = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      ch = (ch << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last character.
    if ((length == 3 && ch < 0x800) || (length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) ||
        (ch >= 0xD800 && ch <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string Cp1251Problem(std::string_view utf8) {
  if (!IsValidUtf8(utf8)) return "not valid UTF-8";
  if (Cp1251ToUtf8(Utf8ToCp1251(utf8)) != utf8) {
    return "a character that code page 1251 cannot hold";
  }
  return {};
}

}  // namespace besedka
