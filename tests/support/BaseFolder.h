// Base folders for tests: Base files written from UTF-8 lines as the program's plain text, phrase
// files read back as UTF-8 entries, the small Base that tests of the turn start from, and a
// fixture that holds a working folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace besedka::testing {

// Code page 1251 entries in UTF-8.
std::vector<std::string> Utf8Entries(const std::vector<std::string>& cp1251);
// The entries of a phrase file as the program reads it (with the journal beside it), in code
// page 1251 and in UTF-8.
std::vector<std::string> ReadEntries(const std::filesystem::path& file);
std::vector<std::string> ReadEntriesUtf8(const std::filesystem::path& file);

// Writes Base/NAME in the folder: code page 1251 plain text, CR LF after each line.
void WriteBaseFile(const TempFolder& folder, const std::string& name,
                   const std::vector<std::string>& utf8_lines);

// The small Base of the turn's tests: the phrase store with its header alone, and reply files
// whose lines tell where a reply came from (W1.Dat "Не знаю.", "А ты?"; W2.Dat "Понятно.", "Как
// дела?"; Povtor.Dat, X.Dat, BigString.Dat and Pause.Dat one line each).
void WriteSmallBase(const TempFolder& folder);

// A test with a working folder of its own, temp_: Write puts a Base file there, Read and Bytes
// read one back. TestBase is ::testing::Test or a ::testing::TestWithParam.
template <typename TestBase = ::testing::Test>
class BaseFolderTest : public TestBase {
 protected:
  void Write(const std::string& name, const std::vector<std::string>& utf8_lines) const {
    WriteBaseFile(temp_, name, utf8_lines);
  }
  std::vector<std::string> Read(const std::string& name) const {
    return ReadEntriesUtf8(temp_ / ("Base/" + name));
  }
  std::string Bytes(const std::string& name) const { return temp_.ReadBytes("Base/" + name); }

  TempFolder temp_;
};

}  // namespace besedka::testing
