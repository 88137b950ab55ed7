/*
 * Words the file names, messages and quotations that the phrase store commands print, and splits
 * and checks the text they take in. Quoted converts stored text to UTF-8 and then escapes it
 * through EscapedControls, while the import in StoreTool.cpp relies on SplitLines and
 * Cp1251Problem. The functions keep no state between calls.
 */
#include "ui/console/tool/ToolText.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "phrasebase/RecordGrammar.h"
#include "text/Cp1251.h"
#include "text/Lines.h"
#include "ui/console/Translation.h"

namespace besedka {

std::string DisplayName(const WorkFolder& folder, const std::filesystem::path& file) {
  const std::filesystem::path relative = file.lexically_relative(folder.root());
  // A file outside the folder keeps its full name: with root /w, /w/Base/a becomes Base/a, but
  // /x/a would become ../x/a. The relative path is empty when none can be formed.
  if (relative.empty() || *relative.begin() == "..") return file.generic_string();
  return relative.generic_string();
}

std::string LockHeldMessage(const WorkFolder& folder, BaseLock::Holder holder, pid_t pid) {
  if (holder == BaseLock::Holder::kChat) return Tr("a chat is open on this folder; close it first");
  const std::string name = DisplayName(folder, folder.Resolve(BaseLock::kName));
  // Without a positive pid the holder's number is unknown, and the message leaves it out.
  if (pid > 0) {
    return Fill(Tr("%s is held by another run (pid %s) that writes this Base folder; nothing was "
                   "done."),
                {name, std::to_string(pid)});
  }
  return Fill(Tr("%s is held by another run that writes this Base folder; nothing was done."),
              {name});
}

std::filesystem::path FromCaller(const std::filesystem::path& caller, std::string_view name) {
  const std::filesystem::path path{std::string(name)};
  if (caller.empty() || path.is_absolute()) return path;
  return caller / path;
}

std::string Counted(std::size_t count, const char* noun, const char* nouns) {
  return TrCount(count, noun, nouns);
}

std::string Quoted(std::string_view cp1251, std::size_t limit) {
  const bool cut = cp1251.size() > limit;
  // Cut before the conversion: in code page 1251 a byte is a character, so `limit` counts
  // characters and no UTF-8 sequence is split.
  if (cut) cp1251 = cp1251.substr(0, limit);
  return "\"" + EscapedControls(Cp1251ToUtf8(cp1251)) + (cut ? "…\"" : "\"");
}

std::string EscapedControls(std::string_view utf8, std::string_view kept) {
  const auto escaped = [](unsigned char byte) {
    // Backslash, "x", two hex digits and the closing NUL.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    return std::string(text);
  };
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (IsControlByte(c) && kept.find(c) == std::string_view::npos) {
      out += escaped(static_cast<unsigned char>(c));
    } else if (static_cast<unsigned char>(c) == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // U+0085 is the bytes C2 85 and comes out as "\x85"; the second byte is then skipped, as it
      // is already written.
      out += escaped(next);
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsTerminal(const std::ostream& stream) {
  // Streams are told apart by address, so a string stream or a file is never taken for a terminal.
  if (&stream == &std::cout) return ::isatty(STDOUT_FILENO) != 0;
  if (&stream == &std::cerr || &stream == &std::clog) return ::isatty(STDERR_FILENO) != 0;
  return false;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return LinesOf(text, LineBreaks::kLineFeed);
}

std::string Cp1251Problem(std::string_view utf8) {
  if (!IsWellFormedUtf8(utf8)) return Tr("not valid UTF-8");
  // Converted there and back: text that does not return unchanged holds something the code page
  // lacks.
  if (Cp1251ToUtf8(Utf8ToCp1251(utf8)) != utf8) {
    return Tr("a character that code page 1251 cannot hold");
  }
  return {};
}

}  // namespace besedka
