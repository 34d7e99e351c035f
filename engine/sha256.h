// SHA-256 (FIPS 180-4) and the text form of a checksum line as the standard sha256sum tool
// writes and checks it: 64 lower-case hex digits, two blanks (or a blank and '*'), the name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rasterbok {

using Sha256Digest = std::array<std::uint8_t, 32>;

// The hash of bytes given in any number of pieces.
class Sha256 {
 public:
  void Update(std::span<const std::uint8_t> bytes);
  // The digest of everything given; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> block_{};
  std::size_t blockUsed_ = 0;
  std::uint64_t totalBytes_ = 0;
};

// The digest of bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

// "<hex>  <name>\n", the line sha256sum writes for a file of these bytes called name.
std::string Sha256SumLine(std::span<const std::uint8_t> bytes, std::string_view name);

// Whether the first line of a checksum file names the hash of bytes (hex digits in either case,
// after them a blank and a blank or '*', then any name). Anything else does not match.
bool Sha256SumLineMatches(std::string_view text, std::span<const std::uint8_t> bytes);

}  // namespace rasterbok
