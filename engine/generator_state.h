// The move generator's working state: its own bordered copy of the board, the line being worked
// on, the tiles in hand and the table of the best moves found so far.
//
// Belongs to whoever analyses (one per GameState), so that analyses can run on several threads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rasterbok {

constexpr int GridSize = 17;  // board squares 1..15 plus an always-empty border at 0 and 16

// Bit k (1..26) set: letter code k may be laid. -1 (all bits): any letter; 0: none.
using LetterMask = std::uint32_t;
constexpr LetterMask AnyLetter = 0xFFFFFFFFu;

struct GridCell {
  std::uint8_t empty = 1;         // 1 while no tile lies here
  std::uint8_t letter = 0;        // letter code of the tile (a blank: the letter it stands for)
  std::int32_t value = 0;         // points in later words: letter value, 0 for a blank
  LetterMask allowed = 0;         // line cells only: cross-check of the current direction
  LetterMask rowCheck = 0;        // letters allowed by the tiles left and right (vertical moves)
  LetterMask columnCheck = 0;     // letters allowed by the tiles above and below (horizontal moves)
};

// One kept move of the top-move table; a slot whose score is 0 is free.
struct TopMoveSlot {
  std::string word;
  std::int32_t row = 0;
  std::int32_t column = 0;        // column letter code, 'A'..'O'
  bool horizontal = true;
  std::int32_t score = 0;
};

struct GeneratorState {
  std::array<GridCell, GridSize> line{};
  std::array<std::array<GridCell, GridSize>, GridSize> grid{};
  bool horizontal = true;
  std::int32_t lineIndex = 0;
  std::array<std::uint8_t, 15> blankFlags{};
  std::array<std::int32_t, 27> rackCounts{};
  std::int32_t anchor = 0;
  std::vector<TopMoveSlot> topMoves;  // TopMoveCapacity slots
};

// Marks every cell empty; board cells allow every letter both ways, border cells none.
// Letters and values stay as they are: they are not read while a cell is empty.
void ResetGrid(GeneratorState& generator);

}  // namespace rasterbok
