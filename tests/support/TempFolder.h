// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test, with helpers to write and read files whose text is given in UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace besedka::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const { return path_ / relative; }

  // Writes raw bytes, creating the folders on the way.
  void WriteBytes(std::string_view relative, std::string_view bytes) const;
  std::string ReadBytes(std::string_view relative) const;
  // Writes the lines as code page 1251 plain text with CR LF after each line.
  void WritePlainLines(std::string_view relative, const std::vector<std::string>& utf8_lines) const;
  // Copies the shipped default data (data/) into the folder.
  void CopyDefaultData() const;

 private:
  std::filesystem::path path_;
};

// The source tree's root, for fixtures and the default data.
std::filesystem::path SourceDir();

}  // namespace besedka::testing
