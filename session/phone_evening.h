// What the window tells the phones' room, worked out from the evening without Qt: each player's
// judged result of a laid turn, the rack and turn of the clock, and how the players' list changed
// in the players dialog (so that a seat follows its player through a rename).
#pragma once

#include <string>
#include <vector>

#include "engine/game_state.h"
#include "session/evening.h"
#include "session/room.h"

namespace rasterbok {

// The judged results of a laid turn as the phones see them: every player's cell as the evening
// holds it (a correction by the game master wins), its score, the judgement's message, and the
// player's rank in the ranking; top: the turn's top. A player without a cell gets an empty answer
// and 0.
TurnResults PhoneResultsOf(const Evening& evening, int turn);
bool SameResults(const TurnResults& a, const TurnResults& b);

// The rack of the turn in progress as tiles with their values (a blank: "?", 0).
std::vector<RackTileView> RackTilesOf(const GameState& game, char blankSymbol);

// One change of the players' list between two of its states.
struct PlayerListChange {
  enum class Kind { Added, Renamed, Removed, Replaced };
  Kind kind = Kind::Replaced;
  std::string from;  // Renamed, Removed
  std::string to;    // Added, Renamed
  friend bool operator==(const PlayerListChange&, const PlayerListChange&) = default;
};
// The players dialog changes one thing at a time: one name added, renamed or removed. Anything
// else (a move, a whole new list) is Replaced, and the room then keeps the seats of the names
// both lists hold. Nothing when the names are the same.
std::vector<PlayerListChange> PlayerListChanges(const std::vector<std::string>& before,
                                                const std::vector<std::string>& after);

std::vector<std::string> PlayerNames(const Evening& evening);

}  // namespace rasterbok
