// The one failure the core reports for a file: it could not be opened for reading, or could not
// be created for writing. The message is the text the user sees ("Cannot open file %s",
// "Cannot create file %s", with the file's path); it is UTF-8, as paths are on this system.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace besedka {

class FileError : public std::runtime_error {
 public:
  enum class Kind { kCannotOpen, kCannotCreate };

  static FileError CannotOpen(const std::filesystem::path& path);
  static FileError CannotCreate(const std::filesystem::path& path);

  Kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  FileError(Kind kind, const std::filesystem::path& path, const std::string& message);

  Kind kind_;
  std::filesystem::path path_;
};

}  // namespace besedka
