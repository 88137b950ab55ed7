#include "phrasebase/StorageForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Cp1251.h"

namespace besedka {
namespace {

using Entries = std::vector<std::string>;

Entries Cp1251(std::initializer_list<std::string_view> utf8) {
  Entries out;
  for (auto line : utf8) out.push_back(Utf8ToCp1251(line));
  return out;
}

TEST(StorageFormTest, OwnOutputReadsBackAsTheSameEntries) {
  const Entries entries = Cp1251({"ПРИВЕТ.^Здравствуй.;Как дела?;", "", "a\\b{c}d", " lead", "1x"});
  EXPECT_EQ(ReadStorageForm(WriteStorageForm(entries)), entries);
}

TEST(StorageFormTest, PlainTextLinesAreEntries) {
  EXPECT_EQ(ReadStorageForm("a\r\nb\nc\rd\r\n"), (Entries{"a", "b", "c", "d"}));
}

}  // namespace
}  // namespace besedka
