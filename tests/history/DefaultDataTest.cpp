// The data shipped in data/ and copied into a new working folder: the phrase files, the log and
// the history text must read as the program expects on its first run, the six cues must be
// playable PCM, and the About picture must have the size the window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "appearance/Cue.h"
#include "phrasebase/PhraseFiles.h"
#include "phrasebase/PhraseList.h"
#include "phrasebase/WorkFolder.h"
#include "support/TempFolder.h"
#include "text/ContainsFragment.h"
#include "text/Cp1251.h"
#include "text/UpperCyrillic.h"
#include "text/WordLists.h"

namespace besedka {
namespace {

using testing::SourceDir;

// The shipped file for a name as the program spells it ("Base\W1.Dat").
std::filesystem::path DataFile(std::string_view program_name) {
  std::string relative(program_name);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return SourceDir() / "data" / relative;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plain text as the program reads it: entries separated by CR LF, a final CR LF closing the last.
std::vector<std::string> SplitCrLf(std::string_view bytes) {
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const auto end = bytes.find("\r\n");
    lines.emplace_back(bytes.substr(0, end));
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 2);
  }
  return lines;
}

// Letters, digits and the punctuation a Russian text needs, all in code page 1251: the ellipsis,
// the dashes, the guillemets and the number sign beside ASCII. Control bytes, the unassigned 0x98
// and the rarer letters stay out, which also catches a file saved as UTF-8 by mistake.
bool IsTextByte(unsigned char byte) {
  if (byte >= 0x20 && byte <= 0x7E) return true;
  if (byte >= 0xC0) return true;  // А..я
  switch (byte) {
    case 0xA8:  // Ё
    case 0xB8:  // ё
    case 0x85:  // …
    case 0x96:  // –
    case 0x97:  // —
    case 0xAB:  // «
    case 0xBB:  // »
    case 0xB9:  // №
      return true;
    default:
      return false;
  }
}

bool IsRussianCapital(unsigned char byte) { return (byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8; }

// Shows an entry readably in a failure message.
std::string Shown(std::string_view entry) { return "\"" + Cp1251ToUtf8(entry) + "\""; }

std::uint32_t U32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::uint16_t U16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// ---- Phrase files ----

struct PhraseFile {
  std::string_view name;
  int min_entries;
};

void PrintTo(const PhraseFile& file, std::ostream* out) { *out << file.name; }

// "Base\W1.Dat" names its cases "W1".
std::string BaseFileName(const ::testing::TestParamInfo<PhraseFile>& info) {
  std::string name(info.param.name.substr(info.param.name.find('\\') + 1));
  return name.substr(0, name.find('.'));
}

class ShippedPhraseFile : public ::testing::TestWithParam<PhraseFile> {
 protected:
  void SetUp() override {
    path_ = DataFile(GetParam().name);
    ASSERT_TRUE(std::filesystem::is_regular_file(path_)) << path_;
    bytes_ = ReadBytes(path_);
    entries_ = SplitCrLf(bytes_);
  }

  std::filesystem::path path_;
  std::string bytes_;
  std::vector<std::string> entries_;
};

TEST_P(ShippedPhraseFile, HoldsEnoughEntries) {
  EXPECT_GE(static_cast<int>(entries_.size()), GetParam().min_entries) << path_;
}

TEST_P(ShippedPhraseFile, IsPlainTextWithCrLfAfterEveryLine) {
  ASSERT_FALSE(bytes_.empty());
  EXPECT_TRUE(bytes_.ends_with("\r\n")) << path_;
  EXPECT_FALSE(bytes_.starts_with("{\\rtf")) << path_;
  for (const auto& entry : entries_) {
    EXPECT_EQ(std::string::npos, entry.find_first_of("\r\n"))
        << "lone CR or LF in " << Shown(entry);
  }
}

TEST_P(ShippedPhraseFile, EntriesAreCleanCodePage1251Text) {
  for (const auto& entry : entries_) {
    ASSERT_FALSE(entry.empty()) << "empty line in " << path_;
    EXPECT_NE(' ', entry.front()) << Shown(entry);
    EXPECT_NE(' ', entry.back()) << Shown(entry);
    EXPECT_EQ(std::string::npos, entry.find_first_of("^_;")) << Shown(entry);
    EXPECT_EQ(std::string::npos, entry.find('\x98')) << Shown(entry);
    EXPECT_TRUE(std::all_of(entry.begin(), entry.end(),
                            [](char c) { return IsTextByte(static_cast<unsigned char>(c)); }))
        << "a byte outside the text repertoire in " << Shown(entry);
  }
}

TEST_P(ShippedPhraseFile, LoadsThroughThePhraseListAsTheSameEntries) {
  // The program finds the file by the name it spells and reads it as plain text.
  const WorkFolder folder(SourceDir() / "data");
  EXPECT_EQ(path_, folder.Resolve(GetParam().name));
  PhraseList list;
  list.Load(folder.Resolve(GetParam().name));
  EXPECT_EQ(entries_, list.entries());
}

TEST_P(ShippedPhraseFile, EntriesAreDistinct) {
  // A twice-listed reply would be drawn twice as often, and the fallback files' duplicate check
  // relies on each phrase standing there once.
  std::set<std::string> seen;
  for (const auto& entry : entries_) EXPECT_TRUE(seen.insert(entry).second) << Shown(entry);
}

INSTANTIATE_TEST_SUITE_P(
    Base, ShippedPhraseFile,
    ::testing::Values(PhraseFile{files::kWords, 1}, PhraseFile{files::kQuestionReplies, 30},
                      PhraseFile{files::kStatementReplies, 30},
                      PhraseFile{files::kRepeatReplies, 10}, PhraseFile{files::kRudeReplies, 10},
                      PhraseFile{files::kLongReplies, 10}, PhraseFile{files::kPauseRemarks, 20}),
    BaseFileName);

// The files whose entries the program says to the user.
class ShippedReplyFile : public ShippedPhraseFile {};

TEST_P(ShippedReplyFile, EntriesAreSentencesWithACapitalAndEndPunctuation) {
  for (const auto& entry : entries_) {
    ASSERT_FALSE(entry.empty()) << path_;
    EXPECT_TRUE(IsRussianCapital(static_cast<unsigned char>(entry.front()))) << Shown(entry);
    EXPECT_NE(std::string_view::npos, std::string_view(".!?").find(entry.back())) << Shown(entry);
  }
}

TEST_P(ShippedReplyFile, EntriesWouldPassTheOtherCopysChecksAsOrdinaryPhrases) {
  // In the self-talk mode a reply becomes the other copy's phrase: it must not be taken for
  // rudeness, nor for an over-long phrase (110 characters or more with the period added).
  for (const auto& entry : entries_) {
    EXPECT_LT(entry.size() + 1, 110u) << Shown(entry);
    const std::string upper = UpperCyrillic(entry);
    for (const auto& row : RudeWords()) {
      if (row.empty()) continue;
      EXPECT_FALSE(ContainsFragment(upper, row)) << Shown(entry) << " holds " << Shown(row);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Base, ShippedReplyFile,
                         ::testing::Values(PhraseFile{files::kQuestionReplies, 30},
                                           PhraseFile{files::kStatementReplies, 30},
                                           PhraseFile{files::kRepeatReplies, 10},
                                           PhraseFile{files::kRudeReplies, 10},
                                           PhraseFile{files::kLongReplies, 10},
                                           PhraseFile{files::kPauseRemarks, 20}),
                         BaseFileName);

TEST(DefaultData, PhraseStoreHoldsItsHeaderLineOnly) {
  const auto entries = SplitCrLf(ReadBytes(DataFile(files::kWords)));
  ASSERT_EQ(1u, entries.size());
  // The header is never read as a record, but one that looked like a record would mislead.
  EXPECT_EQ(std::string::npos, entries[0].find('^'));
}

TEST(DefaultData, LogStartsEmpty) {
  // The exit command reads the log before appending to it, so the file must be there.
  const auto path = DataFile(files::kLog);
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  EXPECT_EQ(0u, std::filesystem::file_size(path));
  PhraseList log({"stale"});
  log.Load(path);
  EXPECT_EQ(0, log.Count());
}

TEST(DefaultData, ReadMeIsPlainTextEndingWithTheCurrentVersion) {
  const auto path = DataFile(files::kReadMe);
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  const std::string bytes = ReadBytes(path);
  ASSERT_FALSE(bytes.empty());
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  std::string last_version;
  for (const auto& line : SplitCrLf(bytes)) {
    EXPECT_EQ(std::string::npos, line.find_first_of("\r\n")) << "lone CR or LF in " << Shown(line);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
      return IsTextByte(static_cast<unsigned char>(c));
    })) << Shown(line);
    if (!line.empty() && line[0] >= '1' && line[0] <= '9') last_version = line;
  }
  EXPECT_TRUE(last_version.starts_with("1.9.5.2.5 ")) << Shown(last_version);
}

// ---- Sound cues ----

struct SoundCue {
  Cue cue;
  int min_ms;
  int max_ms;
};

void PrintTo(const SoundCue& cue, std::ostream* out) { *out << CueFile(cue.cue); }

class ShippedCue : public ::testing::TestWithParam<SoundCue> {};

// The parts of a WAV file a player needs, read from its chunks.
struct WaveFile {
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint32_t byte_rate = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits = 0;
  std::vector<std::int16_t> samples;
};

// Parses RIFF/WAVE with a "fmt " and a "data" chunk; fails the test on any malformed size.
void ParseWave(std::string_view bytes, WaveFile& wave) {
  ASSERT_GE(bytes.size(), 12u);
  ASSERT_EQ("RIFF", bytes.substr(0, 4));
  ASSERT_EQ("WAVE", bytes.substr(8, 4));
  ASSERT_EQ(bytes.size() - 8, U32(bytes, 4)) << "RIFF size";
  bool have_format = false;
  bool have_data = false;
  for (std::size_t at = 12; at < bytes.size();) {
    ASSERT_LE(at + 8, bytes.size()) << "truncated chunk header";
    const auto id = bytes.substr(at, 4);
    const std::uint32_t size = U32(bytes, at + 4);
    ASSERT_LE(at + 8 + size, bytes.size()) << "chunk " << id << " runs past the end";
    const auto body = bytes.substr(at + 8, size);
    if (id == "fmt ") {
      ASSERT_GE(size, 16u);
      wave.format = U16(body, 0);
      wave.channels = U16(body, 2);
      wave.rate = U32(body, 4);
      wave.byte_rate = U32(body, 8);
      wave.block_align = U16(body, 12);
      wave.bits = U16(body, 14);
      have_format = true;
    } else if (id == "data") {
      ASSERT_EQ(0u, size % 2);
      for (std::size_t i = 0; i < size; i += 2) {
        wave.samples.push_back(static_cast<std::int16_t>(U16(body, i)));
      }
      have_data = true;
    }
    at += 8 + size + size % 2;  // chunks are padded to an even length
  }
  ASSERT_TRUE(have_format);
  ASSERT_TRUE(have_data);
}

TEST_P(ShippedCue, IsShortMono16BitPcm) {
  const auto path = DataFile(CueFile(GetParam().cue));
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  WaveFile wave;
  ASSERT_NO_FATAL_FAILURE(ParseWave(ReadBytes(path), wave));
  EXPECT_EQ(1, wave.format) << "PCM";
  EXPECT_EQ(1, wave.channels);
  EXPECT_EQ(16, wave.bits);
  EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
  EXPECT_EQ(2, wave.block_align);
  EXPECT_EQ(wave.rate * 2, wave.byte_rate);
  ASSERT_GT(wave.rate, 0u);
  const auto ms = static_cast<long>(wave.samples.size() * 1000 / wave.rate);
  EXPECT_GE(ms, GetParam().min_ms);
  EXPECT_LE(ms, GetParam().max_ms);
}

TEST_P(ShippedCue, StartsAndEndsInSilenceWithoutClipping) {
  WaveFile wave;
  ASSERT_NO_FATAL_FAILURE(ParseWave(ReadBytes(DataFile(CueFile(GetParam().cue))), wave));
  ASSERT_FALSE(wave.samples.empty());
  // A cue that starts or stops away from zero clicks; one at full scale has been clipped.
  EXPECT_LE(std::abs(wave.samples.front()), 100);
  EXPECT_LE(std::abs(wave.samples.back()), 100);
  int peak = 0;
  for (std::int16_t s : wave.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LT(peak, 32000);
  EXPECT_GT(peak, 3000) << "too quiet to hear";
}

INSTANTIATE_TEST_SUITE_P(
    Sound, ShippedCue,
    ::testing::Values(SoundCue{Cue::kKeyboard, 40, 300}, SoundCue{Cue::kUserLine, 40, 300},
                      SoundCue{Cue::kLayout, 40, 300}, SoundCue{Cue::kShake, 40, 300},
                      SoundCue{Cue::kReply, 40, 300}, SoundCue{Cue::kClose, 300, 1500}),
    [](const auto& info) {
      std::string name(CueFile(info.param.cue).substr(6));  // after "Sound\"
      name.erase(name.find('.'));
      return name;
    });

TEST(DefaultData, SixCuesAreDistinct) {
  std::set<std::string> contents;
  for (Cue cue : kAllCues) {
    EXPECT_TRUE(contents.insert(ReadBytes(DataFile(CueFile(cue)))).second) << CueFile(cue);
  }
}

// ---- The About picture ----

TEST(DefaultData, AboutPictureIsA24BitBitmapOf179By132) {
  const auto path = SourceDir() / "data" / "About.bmp";
  ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
  const std::string bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 54u);
  ASSERT_EQ("BM", bytes.substr(0, 2));
  EXPECT_EQ(bytes.size(), U32(bytes, 2)) << "file size field";
  const std::uint32_t offset = U32(bytes, 10);
  EXPECT_GE(U32(bytes, 14), 40u) << "info header size";
  EXPECT_EQ(179u, U32(bytes, 18));
  EXPECT_EQ(132u, U32(bytes, 22)) << "bottom-up rows, 132 of them";
  EXPECT_EQ(1, U16(bytes, 26)) << "planes";
  EXPECT_EQ(24, U16(bytes, 28)) << "bits per pixel";
  EXPECT_EQ(0u, U32(bytes, 30)) << "uncompressed";
  const std::size_t stride = (179 * 3 + 3) / 4 * 4;
  ASSERT_LE(offset + stride * 132, bytes.size()) << "pixel rows run past the end";
  // Not one flat colour: a picture that failed to paint would be.
  std::set<std::string> colours;
  for (std::size_t row = 0; row < 132; ++row) {
    for (std::size_t x = 0; x < 179; ++x)
      colours.insert(bytes.substr(offset + row * stride + x * 3, 3));
  }
  EXPECT_GT(colours.size(), 50u);
}

}  // namespace
}  // namespace besedka
