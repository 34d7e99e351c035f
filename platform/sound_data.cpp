/*
 * Turns the bytes of a RIFF WAVE image, or a pitch and a length, into interleaved float samples.
 * ParseWaveFile walks the chunks in file order, has ReadFormat check the format chunk, and passes
 * each sample of the first data chunk to DecodeSample. The format chunk must come before the data,
 * since the sample size is taken from it. MakeTone computes its samples directly.
 */
#include "platform/sound_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace rasterbok {
namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Little-endian. The top byte is widened to unsigned before its shift, because 128 or more shifted
// by 24 would reach the sign bit of an int. The caller makes sure that four bytes exist at the
// offset.
std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct WaveFormat {
  std::uint16_t format = 0;
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
};

float DecodeSample(const std::uint8_t* p, const WaveFormat& f) {
  if (f.format == FormatFloat) {
    if (f.bits == 32) {
      float value;
      std::memcpy(&value, p, 4);
      // NaN would pass through clamp unchanged, so it and the infinities become silence first.
      return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    double value;
    std::memcpy(&value, p, 8);
    return std::isfinite(value) ? static_cast<float>(std::clamp(value, -1.0, 1.0)) : 0.0f;
  }
  switch (f.bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      // Sign extension: FF FF FF reads as 16777215 and becomes -1.
      if (v & 0x800000) v -= 0x1000000;
      return v / 8388608.0f;
    }
    default: {
      const auto v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24));
      return static_cast<float>(v / 2147483648.0);
    }
  }
}

std::optional<WaveFormat> ReadFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 16) return std::nullopt;
  WaveFormat f;
  f.format = Read16(chunk, 0);
  f.channels = Read16(chunk, 2);
  // Capped so that the cast stays positive; a capped rate still fails the upper limit below.
  f.sampleRate = static_cast<int>(std::min<std::uint32_t>(Read32(chunk, 4), 0x7FFFFFFF));
  f.bits = Read16(chunk, 14);
  if (f.format == FormatExtensible) {
    if (chunk.size() < 26) return std::nullopt;
    f.format = Read16(chunk, 24);  // first two bytes of the sub-format GUID
  }
  // Only whole-byte depths pass, and with at least one channel the frame size ParseWaveFile
  // divides by is never zero.
  const bool pcm = f.format == FormatPcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floating = f.format == FormatFloat && (f.bits == 32 || f.bits == 64);
  if (!pcm && !floating) return std::nullopt;
  if (f.channels < 1 || f.channels > 8 || f.sampleRate < 1000 || f.sampleRate > 384000) return std::nullopt;
  return f;
}

}  // namespace

std::optional<SoundData> ParseWaveFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  std::optional<WaveFormat> format;
  std::size_t at = 12;
  // Eight header bytes must remain, which also keeps start within the file, so the subtraction
  // below cannot wrap.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t claimed = Read32(bytes, at + 4);
    const std::size_t start = at + 8;
    const std::size_t size = std::min<std::size_t>(claimed, bytes.size() - start);
    const auto chunk = bytes.subspan(start, size);
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      format = ReadFormat(chunk);
      if (!format) return std::nullopt;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      if (!format) return std::nullopt;
      const std::size_t sampleBytes = static_cast<std::size_t>(format->bits / 8);
      const std::size_t frameBytes = sampleBytes * format->channels;
      SoundData sound;
      sound.channels = format->channels;
      sound.sampleRate = format->sampleRate;
      const std::size_t frames = chunk.size() / frameBytes;
      sound.samples.reserve(frames * format->channels);
      for (std::size_t i = 0; i < frames * format->channels; ++i) {
        sound.samples.push_back(DecodeSample(chunk.data() + i * sampleBytes, *format));
      }
      return sound;
    }
    if (claimed > bytes.size() - start) break;
    at = start + size + (size & 1);  // chunks are padded to an even length
  }
  return std::nullopt;
}

SoundData MakeTone(int frequency, int durationMs) {
  SoundData tone;
  tone.sampleRate = ToneSampleRate;
  // 60000 ms times 48000 is 2,880,000,000, too large for a 32-bit int; the quotient, 2,880,000
  // frames, fits again.
  const int frames = static_cast<int>(static_cast<long long>(std::clamp(durationMs, 0, MaxToneMs)) * ToneSampleRate / 1000);
  tone.samples.assign(static_cast<std::size_t>(frames), 0.0f);
  // The samples are already zeros here, so returning early gives silence of the full length.
  if (frequency <= 0 || frequency * 2 >= ToneSampleRate) return tone;
  // 5 ms is 240 frames. A tone of 1 ms has 48 frames and fades over 24 each way, so the fades
  // never overlap. With 0 or 1 frames fade is 0 and neither division below is reached.
  const int fade = std::min(ToneSampleRate / 200, frames / 2);
  const double step = 2.0 * std::numbers::pi * frequency / ToneSampleRate;
  for (int i = 0; i < frames; ++i) {
    double gain = 0.5;
    if (i < fade) gain *= static_cast<double>(i) / fade;
    if (frames - 1 - i < fade) gain *= static_cast<double>(frames - 1 - i) / fade;
    tone.samples[static_cast<std::size_t>(i)] = static_cast<float>(gain * std::sin(step * i));
  }
  return tone;
}

}  // namespace rasterbok
