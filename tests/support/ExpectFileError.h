// EXPECT_FILE_ERROR(statement, kind, path): the statement throws a FileError of that kind
// (kCannotOpen or kCannotCreate) that names `path` and carries the text the user sees for it.
// Any other exception fails the test as an uncaught one does.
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

}  // namespace besedka::testing

#define EXPECT_FILE_ERROR(statement, expected_kind, expected_path)                                 \
  do {                                                                                             \
    const ::besedka::FileError::Kind expected_kind_ = ::besedka::FileError::Kind::expected_kind;   \
    const ::std::filesystem::path expected_path_ = (expected_path);                                \
    try {                                                                                          \
      statement;                                                                                   \
      ADD_FAILURE() << #statement " threw no FileError";                                           \
    } catch (const ::besedka::FileError& error_) {                                                 \
      EXPECT_EQ(::besedka::testing::FileErrorText(expected_kind_, expected_path_), error_.what()); \
      EXPECT_EQ(expected_kind_, error_.kind());                                                    \
      EXPECT_EQ(expected_path_, error_.path());                                                    \
    }                                                                                              \
  } while (false)
