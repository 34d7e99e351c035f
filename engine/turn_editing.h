// Edits of the game's turns that the turn list's Delete and Insert keys, the best-move browsing and
// the automatic game make: which row counts as the end of the game, the moves of the later turns,
// the turn that a chosen best move is laid into, and laying a move into a turn. None of them
// replays the game; the caller analyses afterwards.
#pragma once

#include "engine/game_state.h"

namespace rasterbok {

// The highest row from turnCount - 1 down to 1 whose turn has a rack or a word; 0 when none has.
int LastUsedRow(const GameState& state);

enum class DeleteKind {
  Nothing,       // no row, a row outside the game or after its end
  AskFirst,      // a drawn or laid turn in the middle of the game
  WithoutAsking  // the last used row, or an empty row in the middle
};
DeleteKind ClassifyDelete(const GameState& state, int row);

// Every later turn moves up one row; the last row gets a new turn.
void RemoveTurn(GameState& state, int row);
// Every turn from row on moves down one row (the last row's turn is lost); row gets a new turn.
void InsertNewTurn(GameState& state, int row);

// The turn that a best move is laid into: currentTurn, or before any analysis the first drawn
// turn without a word (the turn before the first undrawn one). -1 when there is none.
int BestMoveTargetTurn(const GameState& state);

// Lays move into turn (word, row, column number and direction; rack and score stay).
void LayMoveIntoTurn(Turn& turn, const Move& move);

}  // namespace rasterbok
