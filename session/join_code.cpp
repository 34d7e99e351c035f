/*
 * Draws bytes from the random source handed in and turns them into characters, five bits each for
 * a join code and four for a token. The two checks test the length first, then every character
 * against what the makers can write.
 */
#include "session/join_code.h"

#include <array>

namespace rasterbok {

void SystemRandomSource::Fill(std::span<std::uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::uint32_t word = device_();
    // One device word yields four bytes, lowest first. The second test of at ends the last word
    // early: 6 bytes take two words and drop half of the second.
    for (int i = 0; i < 4 && at < bytes.size(); ++i, ++at, word >>= 8) bytes[at] = static_cast<std::uint8_t>(word);
  }
}

std::string MakeJoinCode(RandomSource& random) {
  std::array<std::uint8_t, JoinCodeLength> bytes{};
  random.Fill(bytes);
  std::string code;
  // 32 characters: five bits of each byte pick one without bias.
  for (const std::uint8_t byte : bytes) code += JoinCodeAlphabet[byte & 31u];
  return code;
}

std::string NormalisedJoinCode(std::string_view text) {
  std::string code(text);
  for (char& c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return code;
}

bool IsJoinCode(std::string_view text) {
  if (text.size() != JoinCodeLength) return false;
  // Only a copy is put in capitals, so a caller that compares an accepted code must normalise it
  // itself.
  for (const char c : NormalisedJoinCode(text)) {
    if (JoinCodeAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

std::string MakeSeatToken(RandomSource& random) {
  std::array<std::uint8_t, TokenLength / 2> bytes{};
  random.Fill(bytes);
  static constexpr char hex[] = "0123456789abcdef";
  std::string token;
  for (const std::uint8_t byte : bytes) {
    token += hex[byte >> 4];
    token += hex[byte & 15u];
  }
  return token;
}

bool IsSeatToken(std::string_view text) {
  if (text.size() != TokenLength) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differences pile up without an early exit.
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  }
  return difference == 0;
}

}  // namespace rasterbok
