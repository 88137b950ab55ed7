#include "phrasebase/WorkFolder.h"

#include <string>
#include <system_error>
#include <utility>

namespace besedka {
namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // A dangling link still names an entry of the folder.
  return std::filesystem::symlink_status(path, ec).type() !=
             std::filesystem::file_type::not_found &&
         !ec;
}

// The folder entry whose name equals `part` but for ASCII case; the smallest name when several
// do, so the choice does not depend on the order the folder lists them in. Empty when none.
std::string FindIgnoringCase(const std::filesystem::path& folder, std::string_view part) {
  std::error_code ec;
  std::string best;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EqualIgnoringAsciiCase(name, part) && (best.empty() || name < best)) best = std::move(name);
  }
  return best;
}

}  // namespace

WorkFolder::WorkFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path WorkFolder::Resolve(std::string_view program_name) const {
  std::filesystem::path result = root_;
  bool folder_exists = true;  // once a part is missing, nothing below it can be found
  std::size_t start = 0;
  while (start <= program_name.size()) {
    std::size_t stop = program_name.find_first_of("\\/", start);
    if (stop == std::string_view::npos) stop = program_name.size();
    const std::string_view part = program_name.substr(start, stop - start);
    start = stop + 1;
    if (part.empty()) continue;
    if (folder_exists && part != "." && part != ".." && !Exists(result / part)) {
      const std::string found = FindIgnoringCase(result, part);
      if (!found.empty()) {
        result /= found;
        continue;
      }
      folder_exists = false;
    }
    result /= part;
  }
  return result;
}

}  // namespace besedka
