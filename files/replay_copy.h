// The writers analyse the game turn by turn with later words taken away. They do it on a copy
// (CopyWithoutCallbacks): the game the user sees, its lists and its displays are never touched,
// even when a write fails halfway, and no notification reaches the window.
#pragma once

#include "engine/game_state.h"

namespace rasterbok {

// turnCount as an index bound that is safe for the turn array.
inline int PlayedTurnCount(const GameState& state) {
  return state.turnCount < 0 ? 0 : state.turnCount > MaxTurns ? MaxTurns : state.turnCount;
}

}  // namespace rasterbok
