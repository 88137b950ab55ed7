/*
 * Maps the path text typed for the exchange file to a place on this system. A drive path is
 * cleaned of "." and "..", then looked up under its letter's folder in the data home; a text
 * starting with a slash becomes an absolute path, and the rest goes to the working folder.
 * Resolving changes nothing on disk. Preparing for writing resolves first, then creates folders
 * for drive paths alone.
 */
#include "selftalk/ExchangePath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "io/FileError.h"
#include "text/Cp1251.h"

namespace besedka {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The parts of a drive path after "X:\", with "." dropped and ".." taking back the part before
// it; at the drive's root ".." has nothing to take back and is dropped, as Windows does.
std::vector<std::string> DriveParts(std::string_view rest) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound includes the size, so an empty rest still makes one pass, which adds no part.
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::string_view part = rest.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::string Joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Creates every missing folder on the way to `folder` with mode 0700.
bool CreatePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path current;
  struct stat info {};
  for (const auto& part : folder) {
    current /= part;
    // A folder that is already there keeps its mode; only those made here get 0700.
    if (::stat(current.c_str(), &info) == 0) continue;
    // EEXIST is no failure: another copy may have made the folder since the stat.
    if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // The umask could have taken the owner's own bits away.
    ::chmod(current.c_str(), 0700);
  }
  // The loop passes over anything that exists, even a plain file, so the end result must be
  // checked to be a folder.
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The drives folder is the gate that keeps other users out: it must be ours and closed to them.
bool CloseToOthers(const std::filesystem::path& folder) {
  struct stat info {};
  // lstat does not follow a link, so a symbolic link in the folder's place is refused even when it
  // leads to a folder.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (info.st_uid != ::geteuid()) return false;
  // 077 covers the group's and others' bits: mode 0755 leaves 055, so the folder is narrowed to
  // 0700.
  if ((info.st_mode & 077) == 0) return true;
  return ::chmod(folder.c_str(), 0700) == 0;
}

}  // namespace

ExchangeEnvironment ExchangeEnvironment::FromProcess() {
  ExchangeEnvironment environment;
  if (const char* value = std::getenv("XDG_DATA_HOME")) environment.xdg_data_home = value;
  if (const char* value = std::getenv("HOME")) environment.home = value;
  if (environment.home.empty()) {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
      environment.home = entry->pw_dir;
    }
  }
  return environment;
}

std::optional<std::filesystem::path> DrivesFolder(const ExchangeEnvironment& environment) {
  std::filesystem::path data_home(environment.xdg_data_home);
  // An empty path is not absolute either, so an unset variable also falls back to home.
  if (!data_home.is_absolute()) {
    const std::filesystem::path home(environment.home);
    if (!home.is_absolute()) return std::nullopt;
    data_home = home / ".local" / "share";
  }
  return data_home / "besedka" / "drives";
}

bool IsDrivePath(std::string_view text) {
  return text.size() >= 3 && IsAsciiLetter(text[0]) && text[1] == ':' && IsSeparator(text[2]);
}

ExchangePaths::ExchangePaths(WorkFolder folder, ExchangeEnvironment environment)
    : folder_(std::move(folder)), environment_(std::move(environment)) {}

std::optional<std::filesystem::path> ExchangePaths::Resolve(std::string_view text) const {
  if (IsDrivePath(text)) {
    const auto drives = DrivesFolder(environment_);
    if (!drives) return std::nullopt;
    // Setting this bit lower-cases letters only ('D' 0x44 becomes 'd' 0x64); IsDrivePath has
    // already ensured a letter.
    const char letter = static_cast<char>(text[0] | 0x20);  // ASCII lower case
    const WorkFolder drive(*drives / std::string(1, letter));
    // The parts are reduced first because WorkFolder::Resolve appends ".." as it stands, which
    // would climb out of the drive. "D:\a\..\Txt.Dat" arrives there as "Txt.Dat".
    const std::string rest = Joined(DriveParts(Cp1251ToUtf8(text.substr(3))), '\\');
    if (rest.empty()) return drive.root();
    return drive.Resolve(rest);
  }
  std::string utf8 = Cp1251ToUtf8(text);
  if (utf8.starts_with('/')) {
    for (char& c : utf8) {
      if (c == '\\') c = '/';
    }
    return std::filesystem::path(utf8);
  }
  for (char& c : utf8) {
    if (c == '/') c = '\\';
  }
  return folder_.Resolve(utf8);
}

std::filesystem::path ExchangePaths::PrepareForWriting(std::string_view text) const {
  const auto path = Resolve(text);
  if (!path) throw FileError::CannotCreate(Cp1251ToUtf8(text));
  if (IsDrivePath(text)) {
    // Has a value here, since Resolve gives nothing for a drive path without a drives folder.
    const auto drives = *DrivesFolder(environment_);
    // The order matters: the drives folder is closed to others before anything is created beneath
    // it.
    if (!CreatePrivateFolders(drives) || !CloseToOthers(drives) ||
        !CreatePrivateFolders(path->parent_path())) {
      throw FileError::CannotCreate(*path);
    }
  }
  return *path;
}

}  // namespace besedka
