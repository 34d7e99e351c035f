// The secrets of the phones' room: the join code the game master shows in the room, and the
// token a phone keeps for its seat. Both come from a random source given by the caller, so that
// tests deal the same codes every run; the program's source is the system's (std::random_device).
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace rasterbok {

// Where the room's secrets come from.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Fill(std::span<std::uint8_t> bytes) = 0;
};

// The system's random device.
class SystemRandomSource final : public RandomSource {
 public:
  void Fill(std::span<std::uint8_t> bytes) override;

 private:
  std::random_device device_;
};

// The join code's characters: digits and capitals without 0, O, 1 and I, which read alike.
constexpr std::string_view JoinCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr std::size_t JoinCodeLength = 4;
static_assert(JoinCodeAlphabet.size() == 32);

// A new join code of JoinCodeLength characters of the alphabet.
std::string MakeJoinCode(RandomSource& random);

// Whether text is a code of the alphabet's characters and the right length (case ignored).
bool IsJoinCode(std::string_view text);

// text in capitals, as the phone may have typed it in small letters.
std::string NormalisedJoinCode(std::string_view text);

// A seat's token: 128 random bits as 32 lower-case hex digits.
constexpr std::size_t TokenLength = 32;
std::string MakeSeatToken(RandomSource& random);
bool IsSeatToken(std::string_view text);

// Compares two secrets in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace rasterbok
