// The signal sound files: any bytes give either nothing or a sound of whole frames in -1..1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/sound_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto sound = rasterbok::ParseWaveFile(std::span<const std::uint8_t>(data, size));
  if (!sound) return 0;
  if (sound->channels < 1 || sound->samples.size() % static_cast<std::size_t>(sound->channels) != 0) std::abort();
  for (float sample : sound->samples) {
    if (!(sample >= -1.0f && sample <= 1.0f)) std::abort();
  }
  return 0;
}
