// The move generator's working state: its own bordered copy of the board, the line being worked
// on, the tiles in hand and the table of the best moves found so far.
//
// Belongs to whoever analyses (one per GameState), so that analyses can run on several threads.
// Fixed size and free of pointers: copying a GeneratorState copies a few kilobytes and allocates
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rasterbok {

constexpr int GridSize = 17;             // board squares 1..15 plus an always-empty border at 0 and 16
constexpr int MaxWordLength = 15;        // a word never runs longer than a line of the board
constexpr int MaxTopMoveCapacity = 80;   // slots of the top-move table

// Bit k (1..26) set: letter code k may be laid. -1 (all bits): any letter; 0: none.
using LetterMask = std::uint32_t;
constexpr LetterMask AnyLetter = 0xFFFFFFFFu;

struct GridCell {
  std::uint8_t empty = 1;         // 1 while no tile lies here
  std::uint8_t letter = 0;        // letter code of the tile (a blank: the letter it stands for)
  std::int32_t value = 0;         // points in later words: letter value, 0 for a blank
  LetterMask rowCheck = 0;        // letters allowed by the tiles left and right (vertical moves)
  LetterMask columnCheck = 0;     // letters allowed by the tiles above and below (horizontal moves)
};

// One position of the line being worked on, copied from the grid once per line together with
// what scoring a tile laid there needs, so that a move's score grows tile by tile as the word
// is built instead of being recomputed from the grid for every move.
struct LineCell {
  std::uint8_t empty = 1;
  std::uint8_t letter = 0;
  std::uint8_t letterMultiplier = 1;  // premium of the square for a new tile: 1, 2 or 3
  std::uint8_t wordMultiplier = 1;    // premium of the square for the word: 1, 2 or 3
  LetterMask allowed = 0;             // cross-check of the line's direction
  std::int32_t value = 0;             // value of the tile lying here (occupied cells)
  std::int32_t crossSum = 0;          // values of the tiles just before and after across the line
  bool crossWord = false;             // a tile laid here forms a word across the line
};

// One kept move of the top-move table; a slot whose score is 0 is free. The word is kept as
// characters so that filling the table never allocates.
struct TopMoveSlot {
  std::array<char, MaxWordLength> word{};
  std::uint8_t length = 0;
  bool horizontal = true;
  std::int32_t row = 0;
  std::int32_t column = 0;        // column letter code, 'A'..'O'
  std::int32_t score = 0;
};

struct TopMoveTable {
  std::array<TopMoveSlot, MaxTopMoveCapacity> slots{};
  // Slots fill in order and are freed only all together, so slots 0..used-1 are taken and the
  // rest free.
  int used = 0;
  // While the table is full: the first slot with the lowest score, the one a better move
  // replaces.
  int weakest = 0;
};

struct GeneratorState {
  std::array<LineCell, GridSize> line{};
  std::array<std::array<GridCell, GridSize>, GridSize> grid{};
  bool horizontal = true;
  std::int32_t lineIndex = 0;
  std::array<std::uint8_t, MaxWordLength> blankFlags{};  // 1 where the word lays a blank
  std::array<std::int32_t, 27> rackCounts{};             // tiles in hand; index 0 counts blanks
  std::int32_t anchor = 0;
  TopMoveTable topMoves;
};

// Marks every cell empty; board cells allow every letter both ways, border cells none.
// Letters and values stay as they are: they are not read while a cell is empty.
void ResetGrid(GeneratorState& generator);

}  // namespace rasterbok
