// EXPECT_FILE_ERROR(statement, kind, path): the statement throws a FileError of that kind
// (kCannotOpen or kCannotCreate) that names `path` and carries the text the user sees for it,
// followed by the reason when it has one. Any other exception fails the test as an uncaught one
// does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "io/FileError.h"

namespace besedka::testing {

inline std::string FileErrorText(FileError::Kind kind, const std::filesystem::path& path) {
  return (kind == FileError::Kind::kCannotOpen ? "Cannot open file " : "Cannot create file ") +
         path.string();
}

// The text without its reason: what the user is told first.
inline std::string FileErrorHeadline(const FileError& error) {
  const std::string text = error.what();
  if (!error.cause()) return text;
  const auto colon = text.rfind(": ");
  return colon == std::string::npos ? text : text.substr(0, colon);
}

}  // namespace besedka::testing

#define EXPECT_FILE_ERROR(statement, expected_kind, expected_path)                               \
  do {                                                                                           \
    const ::besedka::FileError::Kind expected_kind_ = ::besedka::FileError::Kind::expected_kind; \
    const ::std::filesystem::path expected_path_ = (expected_path);                              \
    try {                                                                                        \
      statement;                                                                                 \
      ADD_FAILURE() << #statement " threw no FileError";                                         \
    } catch (const ::besedka::FileError& error_) {                                               \
      EXPECT_EQ(::besedka::testing::FileErrorText(expected_kind_, expected_path_),               \
                ::besedka::testing::FileErrorHeadline(error_));                                  \
      EXPECT_EQ(expected_kind_, error_.kind());                                                  \
      EXPECT_EQ(expected_path_, error_.path());                                                  \
    }                                                                                            \
  } while (false)
