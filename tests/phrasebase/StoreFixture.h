// A Base folder under a temporary folder for the phrase base's tests: files are written and read
// back as UTF-8 lines, so that a test states its Russian text as it reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "phrasebase/DiskPhraseBase.h"
#include "phrasebase/Fallback.h"
#include "phrasebase/Learning.h"
#include "phrasebase/Lookup.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/PhraseStore.h"
#include "phrasebase/WorkFolder.h"
#include "support/BaseFolder.h"
#include "support/ScriptedRandom.h"
#include "support/TempFolder.h"
#include "text/Cp1251.h"

namespace besedka::testing {

using Lines = std::vector<std::string>;

// What the phrase base's steps read and write between turns (the turn's state holds the same).
struct TurnFields {
  std::string InputUpper;
  std::string Reply;
  std::string PrevReply;
  std::string PrevReplyUpper;
  std::string DepthPrefix;
  int ContextDepth = 0;
  int ContextLine = 0;
};

inline std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }
inline std::string Utf(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

class StoreFixture : public ::testing::Test {
 protected:
  static constexpr std::string_view kHeader = "Фразы Собеседника";

  // `name` is the relative path on disk, "Base/Words.Dat".
  void Write(std::string_view name, const Lines& utf8_lines) const {
    folder_.WritePlainLines(name, utf8_lines);
  }
  Lines Read(std::string_view name) const { return testing::ReadEntriesUtf8(folder_ / name); }
  // The phrase store with its header line and then the given records.
  void WriteStore(const Lines& records) const {
    Lines lines{std::string(kHeader)};
    lines.insert(lines.end(), records.begin(), records.end());
    Write("Base/Words.Dat", lines);
  }
  // The records after the header line.
  Lines StoreRecords() const {
    Lines lines = Read("Base/Words.Dat");
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      EXPECT_EQ(lines.front(), kHeader);
      lines.erase(lines.begin());
    }
    return lines;
  }

  // The phrase base's steps over the conversation state, as the turn hands it to them and takes
  // back what they decide.
  bool LookUp() {
    return LookUpPhrase(store_, random_, state_.InputUpper,
                        ChainPosition{.depth = state_.ContextDepth, .line = state_.ContextLine},
                        state_.Reply) != Answered::kNone;
  }
  FallbackOutcome FallBackOn(const std::string& shown) {
    DiskPhraseBase base(work_, store_);
    return FallBack(base, random_, shown, state_.PrevReply, state_.Reply);
  }
  void LearnFrom(const std::string& key_candidate, const std::string& shown, int view_lines) {
    Learn(store_, state_.DepthPrefix,
          LearnInput{.key_candidate = key_candidate,
                     .shown_phrase = shown,
                     .view_line_count = view_lines,
                     .input_upper = state_.InputUpper,
                     .prev_reply_upper = state_.PrevReplyUpper});
  }

  TempFolder folder_;
  WorkFolder work_{folder_.path()};
  PhraseStore store_{folder_ / "Base/Words.Dat"};
  TurnFields state_;
  ScriptedRandom random_;
};

}  // namespace besedka::testing
