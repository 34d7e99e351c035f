// Sound as the program plays it: interleaved float samples in -1..1. Made from a WAV file's
// bytes or as a tone of a given pitch and length; nothing here touches a sound device.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rasterbok {

struct SoundData {
  int channels = 1;
  int sampleRate = 0;
  std::vector<float> samples;  // frames × channels values
};

// Reads a RIFF WAVE image: PCM of 8, 16, 24 or 32 bits or IEEE float of 32 or 64 bits (also in
// the extensible format), 1 to 8 channels, 1000 to 384000 frames a second. Nothing for any other
// or damaged file; a data chunk that claims more bytes than the file holds is cut to what is
// there, the last incomplete frame dropped.
std::optional<SoundData> ParseWaveFile(std::span<const std::uint8_t> bytes);

constexpr int ToneSampleRate = 48000;
constexpr int MaxToneMs = 60000;  // longer tones are cut to a minute: memory stays bounded

// A sine tone, mono at ToneSampleRate, with 5 ms fades so that it starts and ends without a
// click. A pitch at or above half the sample rate gives silence of that length.
// Lengths are taken in 0..MaxToneMs.
SoundData MakeTone(int frequency, int durationMs);

}  // namespace rasterbok
