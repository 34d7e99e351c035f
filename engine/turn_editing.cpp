/*
 * Shifts, classifies and fills entries of state.turns in place, leaving turnCount as it is.
 * ClassifyDelete measures a row against LastUsedRow, and BestMoveTargetTurn picks the row whose
 * turn LayMoveIntoTurn can then overwrite. Rows outside the game are ignored or answered with
 * Nothing.
 */
#include "engine/turn_editing.h"

#include <algorithm>

namespace rasterbok {
namespace {

bool IsUsed(const Turn& turn) { return !turn.rack.empty() || !turn.word.empty(); }

}  // namespace

int LastUsedRow(const GameState& state) {
  for (int row = state.turnCount - 1; row >= 1; --row) {
    if (IsUsed(state.turns[static_cast<std::size_t>(row)])) return row;
  }
  // Row 0 is the answer even when unused, so deleting it in an empty game is WithoutAsking.
  return 0;
}

DeleteKind ClassifyDelete(const GameState& state, int row) {
  if (row < 0 || row >= state.turnCount) return DeleteKind::Nothing;
  const int last = LastUsedRow(state);
  if (row > last) return DeleteKind::Nothing;
  if (row < last && IsUsed(state.turns[static_cast<std::size_t>(row)])) return DeleteKind::AskFirst;
  return DeleteKind::WithoutAsking;
}

void RemoveTurn(GameState& state, int row) {
  const int rows = state.turnCount;
  if (row < 0 || row >= rows) return;
  for (int i = row; i < rows - 1; ++i) state.turns[static_cast<std::size_t>(i)] = state.turns[static_cast<std::size_t>(i + 1)];
  ResetTurn(state.turns[static_cast<std::size_t>(rows - 1)]);
}

void InsertNewTurn(GameState& state, int row) {
  const int rows = state.turnCount;
  if (row < 0 || row >= rows) return;
  // Runs from the bottom up so that each turn is copied before it is overwritten; the other way
  // would repeat one turn downward.
  for (int i = rows - 1; i > row; --i) state.turns[static_cast<std::size_t>(i)] = state.turns[static_cast<std::size_t>(i - 1)];
  ResetTurn(state.turns[static_cast<std::size_t>(row)]);
}

int BestMoveTargetTurn(const GameState& state) {
  if (state.currentTurn != -1) return state.currentTurn;
  for (int row = 0; row < state.turnCount; ++row) {
    const Turn& turn = state.turns[static_cast<std::size_t>(row)];
    // All earlier rows have rack and word here: with rows 0 to 2 complete and row 3 undrawn, the
    // result is 2.
    if (turn.rack.empty()) return row - 1;  // -1 for row 0
    if (turn.word.empty()) return row;
  }
  return -1;
}

void LayMoveIntoTurn(Turn& turn, const Move& move) {
  turn.word = move.word;
  turn.row = move.row;
  turn.column = ColumnNumber(move.column);  // the move holds the column letter, the turn its number
  turn.horizontal = move.horizontal;
}

}  // namespace rasterbok
