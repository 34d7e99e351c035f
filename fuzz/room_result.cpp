// Room result reader ("<naam>_<club>.uitslag"): any bytes are either refused with a message, or a
// result whose club and players a players file can hold and whose text, written again, reads back
// as the same result.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/answers.h"
#include "engine/basics.h"
#include "files/players_file.h"
#include "files/room_result.h"
#include "fuzz/fuzz_setup.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RoomResult result;
  if (!ParseRoomResultText(InputText(data, size), "avond_club.uitslag", result).empty()) return 0;
  Require(IsValidPlayerName(result.club));
  std::size_t cells = 0;
  for (const Player& player : result.players) {
    Require(IsValidPlayerName(player.name));
    for (const std::string& cell : player.answers) Require(IsValidAnswerCell(cell));
    cells = std::max(cells, player.answers.size());
  }
  if (cells > static_cast<std::size_t>(MaxTurns)) return 0;  // a room never plays more turns
  RoomResult reread;
  Require(ParseRoomResultText(RoomResultText(result, static_cast<int>(cells)), "avond_club.uitslag", reread).empty());
  // Written again, every player holds as many cells as the longest; trailing empty cells add nothing.
  const auto trimmed = [](std::vector<Player> players) {
    for (Player& player : players) {
      while (!player.answers.empty() && player.answers.back().empty()) player.answers.pop_back();
    }
    return players;
  };
  Require(reread.club == result.club);
  Require(reread.gameSha256 == result.gameSha256);
  Require(trimmed(reread.players) == trimmed(result.players));
  return 0;
}
