// A room's result of a simultaneous evening, "<naam>_<club>.uitslag": the club that played, the
// prepared game it played (that game's seal) and its players with their answers as the players
// file holds them.
//
//   Rasterbok uitslag 1
//   club <name of the club>
//   partij <the sha256 line's value of the prepared game>
//   <the players file: "Rasterbok spelers 1", a line per player, "einde N">
//
// UTF-8, CR LF written, LF or CR LF read, a leading byte-order mark skipped. The scores are not
// in it: whoever merges the rooms judges every answer again against the prepared game.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answers.h"

namespace rasterbok {

constexpr char RoomResultHeader[] = "Rasterbok uitslag 1";
constexpr char RoomResultExtension[] = ".uitslag";

struct RoomResult {
  std::string club;        // a name as a players file holds one
  std::string gameSha256;  // PreparedGame::sha256 of the game played
  std::vector<Player> players;
  friend bool operator==(const RoomResult&, const RoomResult&) = default;
};

// "<prepared game's base name>_<club>.uitslag" beside the prepared game; characters of the club
// that no file name may hold (/ \ : * ? " < > |) become '_'.
std::filesystem::path RoomResultPath(const std::filesystem::path& preparedGame, std::string_view club);

// The text with LF line ends; every player line holds turnCount cells at least.
std::string RoomResultText(const RoomResult& result, int turnCount);

// Reads a room's result. Returns the empty text or "<name> is beschadigd: ..." (result left as
// it was then).
std::string ParseRoomResultText(std::string_view text, std::string_view name, RoomResult& result);

// Reads the file at path; the same results, and "kan <name> niet lezen (...)".
std::string ReadRoomResultFile(const std::filesystem::path& path, std::string_view name, RoomResult& result);

// Writes the file in place of path, whole or not at all. Returns 0, EINVAL when the club or a
// player cannot be stored, or the error code of the write.
int WriteRoomResultFile(const std::filesystem::path& path, const RoomResult& result, int turnCount);

}  // namespace rasterbok
