/*
 * Splits bytes, given or read whole from a file, into strings that own their text, so the lines
 * outlive the bytes.
 */
#include "phrasebase/PlainText.h"

#include "io/WholeFile.h"
#include "text/Lines.h"

namespace besedka {
std::vector<std::string> PlainTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  ForEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> ReadPlainTextFile(const std::filesystem::path& path) {
  return PlainTextLines(ReadFileBytes(path));
}

}  // namespace besedka
