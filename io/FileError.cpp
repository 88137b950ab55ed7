/*
 * Builds the exceptions for files that could not be opened or created. Two factories choose the
 * kind and the opening words, and the private constructor passes the text through WithCause, which
 * appends the reason. That reason may come from errno or from a FileProblem, whose wording the
 * category here supplies.
 */
#include "io/FileError.h"

#include <cerrno>

namespace besedka {
namespace {

class FileProblemCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "besedka-file"; }
  std::string message(int value) const override {
    switch (static_cast<FileProblem>(value)) {
      case FileProblem::kNotRegularFile:
        return "not a regular file";
      case FileProblem::kTooLarge:
        return "file too large";
      case FileProblem::kSymbolicLink:
        return "a symbolic link";
    }
    return "unknown problem";
  }
};

// The first letter made small, Latin or Russian in UTF-8 ("Нет такого файла" -> "нет такого
// файла"); anything else is left as it is.
void LowerFirstLetter(std::string& text) {
  if (text.empty()) return;
  // Plain char may be signed, and then a byte such as 0xD0 would read as negative and never match.
  auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (byte(0) >= 'A' && byte(0) <= 'Z') {
    text[0] = static_cast<char>(byte(0) - 'A' + 'a');
  } else if (text.size() >= 2 && byte(0) == 0xD0 && byte(1) >= 0x90 && byte(1) <= 0x9F) {
    // А is D0 90 and а is D0 B0, so only the second byte moves; Ё (D0 81) is outside both ranges
    // and stays.
    text[1] = static_cast<char>(byte(1) + 0x20);  // А..П -> а..п
  } else if (text.size() >= 2 && byte(0) == 0xD0 && byte(1) >= 0xA0 && byte(1) <= 0xAF) {
    // The letters р to я sit under the next lead byte: Р, D0 A0, becomes D1 80.
    text[0] = static_cast<char>(0xD1);  // Р..Я -> р..я
    text[1] = static_cast<char>(byte(1) - 0x20);
  }
}

// "…: no space left on device": the reason continues the sentence.
std::string WithCause(std::string message, const std::error_code& cause) {
  if (!cause) return message;
  std::string reason = cause.message();
  LowerFirstLetter(reason);
  return message + ": " + reason;
}

}  // namespace

std::error_code make_error_code(FileProblem problem) {
  // An error_code points to its category and compares categories by address, so one long-lived
  // instance has to serve every code.
  static const FileProblemCategory category;
  return {static_cast<int>(problem), category};
}

FileError::FileError(Kind kind, const std::filesystem::path& path, std::error_code cause,
                     const std::string& message)
    : std::runtime_error(WithCause(message, cause)), kind_(kind), path_(path), cause_(cause) {}

FileError FileError::CannotOpen(const std::filesystem::path& path, std::error_code cause) {
  return FileError(Kind::kCannotOpen, path, cause, "Cannot open file " + path.string());
}

FileError FileError::CannotCreate(const std::filesystem::path& path, std::error_code cause) {
  return FileError(Kind::kCannotCreate, path, cause, "Cannot create file " + path.string());
}

std::error_code FileError::LastSystemError() { return {errno, std::generic_category()}; }

}  // namespace besedka
