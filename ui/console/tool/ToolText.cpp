#include "ui/console/tool/ToolText.h"

#include "text/Cp1251.h"
#include "text/Lines.h"
#include "ui/console/Translation.h"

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

std::string Counted(std::size_t count, const char* noun, const char* nouns) {
  return TrCount(count, noun, nouns);
}

std::string Quoted(std::string_view cp1251, std::size_t limit) {
  const bool cut = cp1251.size() > limit;
  if (cut) cp1251 = cp1251.substr(0, limit);
  return "\"" + Cp1251ToUtf8(cp1251) + (cut ? "…\"" : "\"");
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return LinesOf(text, LineBreaks::kLineFeed);
}

std::string Cp1251Problem(std::string_view utf8) {
  if (!IsWellFormedUtf8(utf8)) return Tr("not valid UTF-8");
  if (Cp1251ToUtf8(Utf8ToCp1251(utf8)) != utf8) {
    return Tr("a character that code page 1251 cannot hold");
  }
  return {};
}

}  // namespace besedka
