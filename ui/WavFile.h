// The check a sound cue's file gets before a player is given it: Qt reports a file it cannot
// play only later, asynchronously, so the start-up reads the WAV header itself. No Qt here.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace besedka {

// What the header of a playable WAV file says.
struct WavSound {
  int channels = 0;
  int sample_rate = 0;  // frames per second
  int bits = 0;         // per sample: 8, 16 or 32
  std::uint32_t data_bytes = 0;
  std::chrono::milliseconds duration{0};  // of the sound data, at least 1 ms
};

// Reads the header of a RIFF/WAVE file with PCM samples (8, 16 or 32 bits, 1 to 8 channels)
// and a non-empty sound data chunk that the file holds whole. Throws FileError ("Cannot open file
// <path>") when the file cannot be read, and std::runtime_error ("Cannot open file <path>: not a
// PCM WAV sound") when it is anything else.
WavSound ReadWavSound(const std::filesystem::path& path);

}  // namespace besedka
