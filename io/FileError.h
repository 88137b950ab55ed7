// The one failure the core reports for a file: it could not be opened for reading, or could not
// be created for writing. The message is the text the user sees ("Cannot open file %s",
// "Cannot create file %s", with the file's path), followed by the system's reason when there is
// one ("Cannot create file …/Words.Dat: no space left on device"); it is UTF-8, as paths are on
// this system, and the reason is in the locale's language, as the C library gives it.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace besedka {

// Reasons of our own, where the system refused nothing but the file is still not one to use.
enum class FileProblem {
  kNotRegularFile = 1,  // a folder, a FIFO or a device under a name that must be a file
  kTooLarge,            // more than the reader was allowed to take
  kSymbolicLink,        // a link under a name that must not lead anywhere else
};
std::error_code make_error_code(FileProblem problem);

class FileError : public std::runtime_error {
 public:
  enum class Kind { kCannotOpen, kCannotCreate };

  // `cause` is why, when known; an empty one adds nothing to the message.
  static FileError CannotOpen(const std::filesystem::path& path, std::error_code cause = {});
  static FileError CannotCreate(const std::filesystem::path& path, std::error_code cause = {});
  // errno as it is now: call it right after the system call that failed.
  static std::error_code LastSystemError();

  Kind kind() const { return kind_; }
  const std::filesystem::path& path() const { return path_; }
  const std::error_code& cause() const { return cause_; }

 private:
  FileError(Kind kind, const std::filesystem::path& path, std::error_code cause,
            const std::string& message);

  Kind kind_;
  std::filesystem::path path_;
  std::error_code cause_;
};

}  // namespace besedka

template <>
struct std::is_error_code_enum<besedka::FileProblem> : std::true_type {};
