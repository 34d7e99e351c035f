// The move generator exactly as the rules of the program spell it out, step by step and without
// any speed-up: per square 26 lookups for the cross-checks, a left part grown anew before every
// anchor, every move scored from the grid and the top-move table scanned in full. It fixes the
// order of the moves (which decides between equal scores), so the fast generator is compared
// with it move for move, in order.
#pragma once

#include "engine/game_state.h"

namespace rasterbok {

struct LiteralResult {
  BestMoveList bestMoves;
  SquareMoveLists squareMoves;
  bool zevenzetFound = false;
};

// The analysis of the current turn on the state's grid as the replay left it, with the tiles
// of generator.rackCounts: the first-turn generation when firstTurn, else the anchor-based one.
// The state is not changed.
LiteralResult LiteralGenerate(const GameState& state, bool firstTurn);

}  // namespace rasterbok
