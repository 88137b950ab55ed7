#include "io/FileError.h"

namespace besedka {

FileError::FileError(Kind kind, const std::filesystem::path& path, const std::string& message)
    : std::runtime_error(message), kind_(kind), path_(path) {}

FileError FileError::CannotOpen(const std::filesystem::path& path) {
  return FileError(Kind::kCannotOpen, path, "Cannot open file " + path.string());
}

FileError FileError::CannotCreate(const std::filesystem::path& path) {
  return FileError(Kind::kCannotCreate, path, "Cannot create file " + path.string());
}

}  // namespace besedka
