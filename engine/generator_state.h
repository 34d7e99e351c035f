// The move generator's working state: its own bordered copy of the board, the line being worked
// on, the tiles in hand and the table of the best moves found so far.
//
// Belongs to whoever analyses (one per GameState), so that analyses can run on several threads.
// Everything is of fixed size but the list of left parts, whose storage, once grown, is reused.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/basics.h"
#include "engine/wordlist.h"

namespace rasterbok {

constexpr int MaxTopMoveCapacity = 80;   // slots of the top-move table

// LetterMask and TreeNode, the node with the letters of its child list, are those of the word
// list (engine/wordlist.h). A LetterMask of the generator: bit k (1..26) set: letter code k may
// be laid. -1 (all bits): any letter; 0: none.
constexpr LetterMask AnyLetter = 0xFFFFFFFFu;

struct GridCell {
  std::uint8_t empty = 1;         // 1 while no tile lies here
  std::uint8_t letter = 0;        // letter code of the tile (a blank: the letter it stands for)
  std::int32_t value = 0;         // points in later words: letter value, 0 for a blank
  LetterMask rowCheck = 0;        // letters allowed by the tiles left and right (vertical moves)
  LetterMask columnCheck = 0;     // letters allowed by the tiles above and below (horizontal moves)
};

// One position of a line of the board (a row or a column with its two border cells), copied
// from the grid before generation together with what scoring a tile laid there needs, so that a
// move's score grows tile by tile as the word is built.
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

using Line = std::array<LineCell, GridSize>;

// An anchor of a line: an empty square next to a tile, where words are built from.
struct Anchor {
  std::int8_t position = 0;    // 1..15
  std::int8_t leftLimit = 0;   // free squares a left part may take; -1: tiles lie just before it
};

// One left part, a run of rack tiles that the free squares before an anchor may hold, in the
// order the generator tries them: each followed by the left parts that extend it. The same
// list serves every anchor of an analysis.
struct LeftPart {
  TreeNode node;                   // the word-list node its letters lead to
  std::uint32_t end = 0;           // index just after the left parts that extend this one
  LetterMask next = 0;             // letters the tiles left in hand can lay after it
  LetterMask afterNext = 0;        // letters that may follow one of those in a word
  LetterMask nextBelow = 0;        // next, over this left part and all that extend it
  LetterMask afterNextBelow = 0;   // afterNext, likewise
  std::uint8_t length = 0;
  std::uint8_t letter = 0;         // its last letter
  std::uint8_t blank = 0;          // 1 when that letter is a blank
  std::uint8_t isWord = 0;         // its letters spell a word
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
  // replaces, and all slots that hold that score (bit i of word i / 64), so that replacing one
  // of them needs no new search while others are left.
  int weakest = 0;
  std::array<std::uint64_t, (MaxTopMoveCapacity + 63) / 64> lowestSlots{};
};

struct GeneratorState {
  std::array<std::array<GridCell, GridSize>, GridSize> grid{};
  std::array<std::int32_t, LetterKinds> rackCounts{};             // tiles in hand; index 0 counts blanks
  TopMoveTable topMoves;

  // Scratch of one generation: the 30 lines (rows 1..15, then columns 1..15) and their anchors,
  // and the left parts of the rack. Only the left parts need storage that grows, once.
  std::array<Line, 2 * BoardLines> lines{};
  std::array<std::array<Anchor, BoardLines>, 2 * BoardLines> anchors{};
  std::array<std::uint8_t, 2 * BoardLines> anchorCounts{};
  Line firstTurnLine{};            // row 8 for the first turn
  std::vector<LeftPart> leftParts;   // as many as the generation counts; beyond that, older ones

  // The board the cross-checks, lines and anchors above were made for. An analysis of the same
  // board with another rack (the draws try many) reuses them instead of making them again.
  struct BoardKey {
    std::array<std::uint8_t, SquareCount> letters{};   // letter code + 1 of each tile, 0 where empty
    std::array<std::int32_t, SquareCount> values{};    // value of each tile
    const void* wordIndex = nullptr;
    friend bool operator==(const BoardKey&, const BoardKey&) = default;
  };
  BoardKey checkedBoard;                        // the board of checks, when checksKnown
  std::array<LetterMask, SquareCount> rowChecks{};
  std::array<LetterMask, SquareCount> columnChecks{};
  bool checksKnown = false;
  bool checksOnGrid = false;                    // the grid holds those checks (ResetGrid clears it)
  bool linesKnown = false;                      // lines and anchors belong to checkedBoard too
};

// Marks every cell empty; board cells allow every letter both ways, border cells none.
// Letters and values stay as they are: they are not read while a cell is empty.
void ResetGrid(GeneratorState& generator);

}  // namespace rasterbok
