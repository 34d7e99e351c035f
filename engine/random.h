// The random generator of the tile draws: the linear congruential formula of the classic
// Windows C run-time, written here so that the same seed deals the same racks on every platform.
#pragma once

#include <cstdint>

namespace rasterbok {

struct RandomGenerator {
  std::uint32_t x = 1;  // the run-time's state before any seeding

  void Seed(std::uint32_t seed) { x = seed; }
  // Bits 16..30 of the next state: 0..32767.
  int Next() {
    x = x * 214013u + 2531011u;
    return static_cast<int>((x >> 16) & 0x7FFFu);
  }
};

}  // namespace rasterbok
