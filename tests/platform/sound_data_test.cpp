/*
 * Checks the parsing of WAVE images and the making of tones, wholly in memory. Wave puts a file
 * together from the little-endian writers, and the tests hand it to ParseWaveFile, then compare
 * the decoded floats or expect a refusal. Every image from Wave has an odd-length chunk ahead of
 * the format, so the accepted cases also depend on correct chunk stepping. The tone test judges
 * MakeTone by its length, sign changes and end samples.
 */
#include "platform/sound_data.h"

#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

// Low byte first, as WAVE files store numbers; bits above the sixteenth are dropped, so 0xFFFE is
// written as FE FF.
void Put16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A WAVE image; claimedDataSize, when not 0, is written in place of the data's real size.
std::vector<std::uint8_t> Wave(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& data,
                               std::uint32_t claimedDataSize = 0, bool extensible = false) {
  std::vector<std::uint8_t> fmt;
  Put16(fmt, extensible ? 0xFFFE : format);
  Put16(fmt, channels);
  Put32(fmt, static_cast<std::uint32_t>(rate));
  Put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
  Put16(fmt, channels * bits / 8);
  Put16(fmt, bits);
  if (extensible) {
    Put16(fmt, 22);
    Put16(fmt, bits);
    Put32(fmt, 0);
    Put16(fmt, format);  // the sub-format GUID begins with the format tag
    // The format tag and these 14 zeros fill the 16-byte GUID; with the 2 and 4 bytes before it
    // they make the 22 announced above.
    fmt.resize(fmt.size() + 14, 0);
  }
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size stays 0, so the accepted cases hold only while the parser does not rely on it.
  Put32(out, 0);
  PutTag(out, "WAVE");
  PutTag(out, "LIST");  // a chunk of another kind first, of odd length: skipped with its pad byte
  Put32(out, 3);
  for (int b : {1, 2, 3, 0}) out.push_back(static_cast<std::uint8_t>(b));
  PutTag(out, "fmt ");
  Put32(out, static_cast<std::uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutTag(out, "data");
  Put32(out, claimedDataSize != 0 ? claimedDataSize : static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(WaveFile, ReadsTheCommonSampleFormats) {
  // Pairs are signed and low byte first: 00 80 is -32768, divided by 32768 gives -1; 00 40 is
  // 16384, giving 0.5.
  const auto pcm16 = ParseWaveFile(Wave(1, 2, 44100, 16, {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40, 0x00, 0x00}));
  ASSERT_TRUE(pcm16);
  EXPECT_EQ(pcm16->channels, 2);
  EXPECT_EQ(pcm16->sampleRate, 44100);
  EXPECT_EQ(pcm16->samples, (std::vector<float>{-1.0f, 32767 / 32768.0f, 0.5f, 0.0f}));

  // Samples of 8 bits are unsigned with silence at 128: (192 - 128) / 128 = 0.5.
  const auto pcm8 = ParseWaveFile(Wave(1, 1, 8000, 8, {0, 128, 192}));
  ASSERT_TRUE(pcm8);
  EXPECT_EQ(pcm8->samples, (std::vector<float>{-1.0f, 0.0f, 0.5f}));

  // The bytes form 0xC00000, which is -4194304 in signed 24 bits; divided by 8388608 that is -0.5.
  const auto pcm24 = ParseWaveFile(Wave(1, 1, 48000, 24, {0x00, 0x00, 0xC0}, 0, true));
  ASSERT_TRUE(pcm24);
  EXPECT_EQ(pcm24->samples, (std::vector<float>{-0.5f}));

  std::vector<std::uint8_t> floats(8);
  const float values[2] = {0.25f, 7.0f};  // out of range: clamped
  std::memcpy(floats.data(), values, 8);
  const auto float32 = ParseWaveFile(Wave(3, 1, 22050, 32, floats));
  ASSERT_TRUE(float32);
  EXPECT_EQ(float32->samples, (std::vector<float>{0.25f, 1.0f}));
}

TEST(WaveFile, RefusesWhatItCannotPlayAndCutsShortData) {
  EXPECT_FALSE(ParseWaveFile(std::vector<std::uint8_t>{}));
  const std::string text = "RIFF1234WAVX";
  EXPECT_FALSE(ParseWaveFile(std::vector<std::uint8_t>(text.begin(), text.end())));
  EXPECT_FALSE(ParseWaveFile(Wave(2, 1, 8000, 4, {1, 2})));      // ADPCM
  EXPECT_FALSE(ParseWaveFile(Wave(1, 9, 8000, 16, {1, 2})));     // nine channels
  EXPECT_FALSE(ParseWaveFile(Wave(1, 1, 100, 16, {1, 2})));      // 100 frames a second

  // The data chunk claims 1000 bytes; 5 are there: two whole stereo frames of 8 bits.
  const auto cut = ParseWaveFile(Wave(1, 2, 8000, 8, {128, 128, 128, 128, 255}, 1000));
  ASSERT_TRUE(cut);
  // The size counts single values, not frames: 2 frames of 2 channels make 4, and the fifth byte,
  // half a frame, is dropped.
  EXPECT_EQ(cut->samples.size(), 4u);
}

TEST(Tone, HasThePitchAndLengthAsked) {
  const SoundData tone = MakeTone(880, 300);
  EXPECT_EQ(tone.channels, 1);
  ASSERT_EQ(tone.samples.size(), static_cast<std::size_t>(ToneSampleRate * 3 / 10));
  int crossings = 0;
  for (std::size_t i = 1; i < tone.samples.size(); ++i) {
    if ((tone.samples[i - 1] < 0) != (tone.samples[i] < 0)) ++crossings;
  }
  // A wave changes sign twice a period: 880 * 0.3 s = 264 periods, so about 528 changes.
  EXPECT_NEAR(crossings, 2 * 880 * 3 / 10, 3);
  EXPECT_EQ(tone.samples.front(), 0.0f);  // faded in and out: no click
  EXPECT_EQ(tone.samples.back(), 0.0f);

  // Too high a pitch must still give the full 100 ms, as silence.
  const SoundData inaudible = MakeTone(30000, 100);
  EXPECT_EQ(inaudible.samples.size(), static_cast<std::size_t>(ToneSampleRate / 10));
  for (float sample : inaudible.samples) ASSERT_EQ(sample, 0.0f);
  // A longer request is cut to MaxToneMs.
  EXPECT_EQ(MakeTone(440, 10 * MaxToneMs).samples.size(), static_cast<std::size_t>(ToneSampleRate / 1000 * MaxToneMs));
}

}  // namespace
}  // namespace rasterbok
