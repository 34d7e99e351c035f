// The phones' part of the recovery copy, "herstel.telefoons" in the program folder, written with
// the other two files of the copy as one set while the phones' server runs: the address it
// listens on, its join code and every claimed seat with its token, so that after "Ja" to the
// recovery question the server starts again where it was and the phones come back on their own.
//
//   Rasterbok telefoons 1
//   adres TAB 192.168.1.10:8080
//   code TAB ABCD
//   plaats TAB <player> TAB <32 hex digits>     (one line per claimed seat)
//   einde TAB <number of seats>
//
// The tokens are what lets a phone take its seat back; they are worth nothing once the evening
// is over, and the file goes with the rest of the copy.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rasterbok {

inline constexpr char RecoveryPhonesFile[] = "herstel.telefoons";
inline constexpr char RecoveryPhonesHeader[] = "Rasterbok telefoons 1";

struct PhoneRoomCopy {
  struct Seat {
    std::string player;
    std::string token;
    friend bool operator==(const Seat&, const Seat&) = default;
  };
  std::string address;  // dotted IPv4
  std::uint16_t port = 0;
  std::string code;
  std::vector<Seat> seats;
  friend bool operator==(const PhoneRoomCopy&, const PhoneRoomCopy&) = default;
};

// The file's text (LF). A field holding a tab or a line break is left out with its line.
std::string PhoneRoomText(const PhoneRoomCopy& copy);
// Nothing when the text is not a whole copy (cut off, another header, a damaged line). Whether
// the code and tokens are sound is for the room to judge.
std::optional<PhoneRoomCopy> ParsePhoneRoomText(std::string_view text);

std::optional<PhoneRoomCopy> ReadPhoneRoomCopy(const std::filesystem::path& folder);
// Takes it away (the server stopped, or the rest of the copy went); true when none is left.
bool RemovePhoneRoomCopy(const std::filesystem::path& folder);

}  // namespace rasterbok
