/*
 * Compares a replayed state's board, generator grid, turn list and bag with one another, changing
 * none of them, and words the first mismatch as a text. Squares are walked row by row, each tested
 * against its grid cell and then against the turn it names; the bag is tested only once every
 * square agrees. An empty text means agreement, and the asserting functions return on it or else
 * print the text and abort.
 */
#include "engine/replay_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace rasterbok {
namespace {

std::string SquareLabel(int row, int column) {
  return std::string("square ") + ColumnLetter(column) + std::to_string(row) + ": ";
}

// Whether the laid turn covers the square with a tile of the letter code.
bool TurnLaysAt(const Turn& turn, int row, int column, int code) {
  if (!IsTurnLaid(turn)) return false;
  // Index into the word: for a horizontal three-letter turn starting at column 5, column 7 gives 2
  // and is covered, column 8 gives 3 and is not.
  const int along = turn.horizontal ? column - turn.column : row - turn.row;
  const bool onLine = turn.horizontal ? row == turn.row : column == turn.column;
  if (!onLine || along < 0 || along >= static_cast<int>(turn.word.size())) return false;
  return LetterCode(turn.word[static_cast<std::size_t>(along)]) == code;
}

std::string SquareInconsistency(const GameState& state, int row, int column) {
  const Square& square = state.board[SquareIndex(row, column)];
  const GridCell& cell = state.generator.grid[row][column];
  const bool tile = square.letter != '?';
  // The two flags are opposites, so equal values mean that one side has a tile where the other has
  // none.
  if (tile == static_cast<bool>(cell.empty)) return SquareLabel(row, column) + "board and generator grid disagree on a tile";
  if (!tile) {
    if (square.turnLaid != state.turnCount + 1) return SquareLabel(row, column) + "an empty square names a turn";
    return {};
  }
  if (cell.letter != static_cast<std::uint8_t>(LetterCode(square.letter))) {
    return SquareLabel(row, column) + "board and generator grid disagree on the letter";
  }
  if (IsLetter(square.letter) && cell.value != square.value) {
    return SquareLabel(row, column) + "board and generator grid disagree on the value";
  }
  // The range test must come first: it short-circuits, so turns is never indexed with a number
  // outside the turn list.
  if (square.turnLaid < 0 || square.turnLaid >= state.turnCount ||
      !TurnLaysAt(state.turns[static_cast<std::size_t>(square.turnLaid)], row, column, LetterCode(square.letter))) {
    return SquareLabel(row, column) + "no laid turn accounts for the tile";
  }
  return {};
}

}  // namespace

std::string ReplayInconsistency(const GameState& state) {
  // Tested before the squares, because turnCount bounds the turn numbers they use as indexes.
  if (state.turnCount < 0 || state.turnCount > MaxTurns) return "turn count outside 0.." + std::to_string(MaxTurns);
  for (int row = 1; row <= BoardSize; ++row) {
    for (int column = 1; column <= BoardSize; ++column) {
      if (std::string fault = SquareInconsistency(state, row, column); !fault.empty()) return fault;
    }
  }
  for (int code = 0; code < LetterKinds; ++code) {
    // Only a surplus counts; fewer tiles are normal once some are laid.
    if (state.bag[code] > state.letterTable.counts[code]) {
      return std::string("bag: more ") + (code == 0 ? std::string("blanks") : std::string(1, TileCharacter(code))) +
             " than the letter table holds";
    }
  }
  return {};
}

void AssertPrecondition(bool holds, const char* label) {
  if (holds) return;
  std::fprintf(stderr, "Precondition failed: %s\n", label);
  std::abort();
}

void AssertFastPathAgrees(const std::string& disagreement) {
  if (disagreement.empty()) return;
  std::fprintf(stderr, "Fast path check failed: %s\n", disagreement.c_str());
  std::abort();
}

void AssertReplayConsistent(const GameState& state) {
  const std::string fault = ReplayInconsistency(state);
  if (fault.empty()) return;
  std::fprintf(stderr, "Replay check failed: %s\n", fault.c_str());
  std::abort();
}

}  // namespace rasterbok
