// Where the self-talk mode's exchange file lies on this system. A Windows drive path such as
// "D:\Txt.Dat" maps into a folder of the user's own data home, readable by the user alone, so
// two copies run by the same user meet at one file and no other user can plant a phrase there.
// Any other path is taken as the program takes every name: relative to the working folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "phrasebase/WorkFolder.h"

namespace besedka {

// The two variables that decide the data home, passed in so that tests can set them.
struct ExchangeEnvironment {
  std::string xdg_data_home;  // $XDG_DATA_HOME; empty when unset
  std::string home;           // $HOME; empty when unset

  // The running process's values; HOME falls back to the user's home in the password database.
  static ExchangeEnvironment FromProcess();
};

// ${XDG_DATA_HOME:-$HOME/.local/share}/besedka/drives (a relative XDG_DATA_HOME is ignored, as
// the XDG rules ask); nothing when neither variable gives an absolute folder.
std::optional<std::filesystem::path> DrivesFolder(const ExchangeEnvironment& environment);

// Whether a path text starts with a drive: a letter, ":", then "\" or "/".
bool IsDrivePath(std::string_view text);

class ExchangePaths {
 public:
  ExchangePaths(WorkFolder folder, ExchangeEnvironment environment);

  // The file a path text (code page 1251, as typed in the Editor) stands for. "X:\dir\name" is
  // <drives>/x/dir/name: the letter lower-cased, "\" and "/" separate folders, ".." never climbs
  // above the drive (as on Windows, ".." at a drive's root stays there), and names are matched
  // without regard to letter case. Other texts are resolved in the working folder, except an
  // absolute path ("/..."), which is used as given. Nothing when a drive path has no data home.
  std::optional<std::filesystem::path> Resolve(std::string_view text) const;

  // Resolve for writing: also creates the missing folders of a drive path, each readable by the
  // user alone (0700), and makes sure the drives folder lets no one else in. Throws
  // FileError::CannotCreate when that fails or there is no place for the file.
  std::filesystem::path PrepareForWriting(std::string_view text) const;

 private:
  WorkFolder folder_;
  ExchangeEnvironment environment_;
};

}  // namespace besedka
