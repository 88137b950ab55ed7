// The working folder in which the program finds `Base`, `Sound` and "ReadMe.Txt". It turns the
// names the program spells ("Base\Words.Dat") into paths: "\" separates folders, and each part
// is found in its folder by a case-insensitive comparison, an exact match first, so that
// "Base\Words.dat" and "Base\Words.Dat" are one file. A part that does not exist keeps the
// program's spelling, so a new file is created under that name.
#pragma once

#include <filesystem>
#include <string_view>

namespace besedka {

class WorkFolder {
 public:
  explicit WorkFolder(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path Resolve(std::string_view program_name) const;

 private:
  std::filesystem::path root_;
};

}  // namespace besedka
