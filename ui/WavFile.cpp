/*
 * Walks the chunks of a RIFF/WAVE file to learn its sample layout and playing time, without
 * reading the samples. ReadWavSound first settles that the path is a regular file it can open,
 * then jumps from one chunk header to the next. ParseFormat judges the "fmt " body, and its result
 * must exist before the "data" chunk, where the walk ends. Trouble with the file itself becomes
 * FileError; unsuitable contents go through NotPcmWav.
 */
#include "ui/WavFile.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "io/FileError.h"

namespace besedka {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// An extensible header names its sample format by a GUID: the format tag, then this tail.
constexpr std::array<unsigned char, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint32_t Le32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

std::uint16_t Le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

[[noreturn]] void NotPcmWav(const std::filesystem::path& path) {
  throw std::runtime_error("Cannot open file " + path.string() + ": not a PCM WAV sound");
}

// A short read is a failure, but a count of 0 succeeds on a good stream: ParseFormat then refuses
// an empty "fmt " chunk.
bool Read(std::ifstream& in, unsigned char* bytes, std::streamsize count) {
  in.read(reinterpret_cast<char*>(bytes), count);
  return in.gcount() == count;
}

struct Format {
  int channels;
  int sample_rate;
  int bits;
  std::uint32_t byte_rate;
};

// The "fmt " chunk's body, or nothing when it does not describe PCM samples Qt plays.
std::optional<Format> ParseFormat(const unsigned char* body, std::uint32_t size) {
  if (size < 16) return std::nullopt;
  std::uint16_t tag = Le16(body);
  const int channels = Le16(body + 2);
  const std::uint32_t sample_rate = Le32(body + 4);
  const std::uint32_t byte_rate = Le32(body + 8);
  const int block_align = Le16(body + 12);
  const int bits = Le16(body + 14);
  if (tag == kFormatExtensible) {
    if (size < 40) return std::nullopt;
    // Bytes 24 to 39 hold the tag (2) and the tail (14), hence the minimum of 40.
    const unsigned char* guid = body + 24;
    const bool pcm =
        Le16(guid) == kFormatPcm && std::equal(kGuidTail.begin(), kGuidTail.end(), guid + 2);
    if (!pcm) return std::nullopt;
    tag = kFormatPcm;
  }
  if (tag != kFormatPcm) return std::nullopt;
  if (channels < 1 || channels > 8) return std::nullopt;
  if (bits != 8 && bits != 16 && bits != 32) return std::nullopt;
  if (sample_rate == 0 || sample_rate > 384000) return std::nullopt;
  if (block_align != channels * bits / 8) return std::nullopt;
  // 16-bit stereo at 44100 needs a block_align of 4 and a byte_rate of 176400. The limits above
  // keep the product from wrapping and from being 0, so ReadWavSound can divide by it.
  if (byte_rate != sample_rate * static_cast<std::uint32_t>(block_align)) return std::nullopt;
  return Format{channels, static_cast<int>(sample_rate), bits, byte_rate};
}

}  // namespace

WavSound ReadWavSound(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // Tested before `error`, so that a missing file gets the same report whatever code status()
  // left.
  if (status.type() == std::filesystem::file_type::not_found) {
    throw FileError::CannotOpen(path, std::make_error_code(std::errc::no_such_file_or_directory));
  }
  if (error) throw FileError::CannotOpen(path, error);
  if (std::filesystem::is_directory(status)) {
    throw FileError::CannotOpen(path, std::make_error_code(std::errc::is_a_directory));
  }
  if (!std::filesystem::is_regular_file(status)) {
    throw FileError::CannotOpen(path, FileProblem::kNotRegularFile);
  }
  const std::uintmax_t file_size = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (!in && !error) error = FileError::LastSystemError();
  if (error) throw FileError::CannotOpen(path, error);

  unsigned char riff[12];
  if (!Read(in, riff, 12) || std::string_view(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<char*>(riff + 8), 4) != "WAVE") {
    NotPcmWav(path);
  }

  // Chunks follow one another, each padded to an even length; the format comes before the data.
  std::optional<Format> format;
  std::uintmax_t offset = 12;
  while (offset + 8 <= file_size) {
    unsigned char header[8];
    in.seekg(static_cast<std::streamoff>(offset));
    if (!Read(in, header, 8)) break;
    const std::string_view id(reinterpret_cast<char*>(header), 4);
    const std::uint32_t size = Le32(header + 4);
    const std::uintmax_t body = offset + 8;
    if (id == "fmt ") {
      unsigned char bytes[40] = {};
      const std::uint32_t wanted = size < 40 ? size : 40;
      if (!Read(in, bytes, wanted)) NotPcmWav(path);
      format = ParseFormat(bytes, size);
      if (!format) NotPcmWav(path);
    } else if (id == "data") {
      // `format` must be tested before it is dereferenced. The data must hold at least one frame,
      // 4 bytes for 16-bit stereo; the end is summed in uintmax_t, so a huge size cannot wrap past
      // the check.
      if (!format || size < static_cast<std::uint32_t>(format->channels * format->bits / 8) ||
          body + size > file_size) {
        NotPcmWav(path);
      }
      WavSound sound;
      sound.channels = format->channels;
      sound.sample_rate = format->sample_rate;
      sound.bits = format->bits;
      sound.data_bytes = size;
      // At 176400 bytes a second, 176400 bytes give 1000 ms, while 100 bytes give 0, raised to 1
      // below. The product needs 64 bits.
      const auto ms = std::uint64_t{size} * 1000 / format->byte_rate;
      sound.duration = std::chrono::milliseconds(ms > 0 ? ms : 1);
      return sound;
    }
    // From offset 12, a size of 16 leads to 36; an odd size skips one pad byte more. Each step is
    // at least 8, so the loop ends.
    offset = body + size + (size & 1);
  }
  NotPcmWav(path);
}

}  // namespace besedka
