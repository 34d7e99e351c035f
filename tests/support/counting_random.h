// A random source for the phones' tests that deals the same bytes every run: first, first + 1, ...
#pragma once

#include <cstdint>
#include <span>

#include "session/join_code.h"

namespace rasterbok {

class CountingRandom final : public RandomSource {
 public:
  explicit CountingRandom(std::uint8_t first = 0) : next_(first) {}
  void Fill(std::span<std::uint8_t> bytes) override {
    for (std::uint8_t& byte : bytes) byte = next_++;
  }

 private:
  std::uint8_t next_;
};

}  // namespace rasterbok
