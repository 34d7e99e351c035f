/*
 * Pins down the constants and small helpers that the engine's game state is built on: letter sets,
 * premium squares, the state after InitGameState, letter and square conversions, bit counting and
 * the test for a laid turn. Expected values are mostly written out as literals, so a changed table
 * or numbering shows up here directly. Each test builds its own data, so the tests can run in any
 * order.
 */
#include "engine/game_state.h"

#include <bit>
#include <ios>
#include <numeric>
#include <utility>

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

// Blanks are part of the sum, since they are counted at index 0.
int TileTotal(const LetterTable& table) { return std::accumulate(table.counts.begin(), table.counts.end(), 0); }

TEST(LetterPresets, SetSizesAndTheNieuwDifference) {
  EXPECT_EQ(TileTotal(LetterPresetTable(LetterPreset::Oud)), 102);
  EXPECT_EQ(TileTotal(LetterPresetTable(LetterPreset::Middel)), 100);
  EXPECT_EQ(TileTotal(LetterPresetTable(LetterPreset::Nieuw)), 102);

  // Nieuw is Middel with one more F and one more S, same values.
  LetterTable middel = LetterPresetTable(LetterPreset::Middel);
  middel.counts[LetterCode('F')] += 1;
  middel.counts[LetterCode('S')] += 1;
  // Compares the whole table, so a changed letter value fails as well as a changed count.
  EXPECT_EQ(middel, LetterPresetTable(LetterPreset::Nieuw));
  for (LetterPreset preset : {LetterPreset::Oud, LetterPreset::Middel, LetterPreset::Nieuw}) {
    EXPECT_EQ(LetterPresetTable(preset).values[0], 0);
    EXPECT_EQ(LetterPresetTable(preset).counts[0], 2);
  }
  EXPECT_EQ(LetterPresetTable(LetterPreset::Oud).values[LetterCode('Z')], 6);
  EXPECT_EQ(LetterPresetTable(LetterPreset::Nieuw).values[LetterCode('Q')], 10);
}

TEST(PremiumLayout, SymmetricAboutBothDiagonalsWithDoubleWordCentre) {
  // A negative premium multiplies the word and a positive one the letter, so -2 here and 2 at D1
  // are different premiums.
  EXPECT_EQ(PremiumAt(CentreRow, CentreColumn), -2);
  EXPECT_EQ(PremiumAt(1, 1), -3);
  EXPECT_EQ(PremiumAt(1, 4), 2);   // D1 double letter
  EXPECT_EQ(PremiumAt(2, 6), 3);   // F2 triple letter
  for (int r = 1; r <= 15; ++r) {
    for (int c = 1; c <= 15; ++c) {
      EXPECT_EQ(PremiumAt(r, c), PremiumAt(c, r)) << r << "," << c;
      // Mirrors in the other diagonal: row 1, column 4 must equal row 12, column 15. Together with
      // the check above, this also makes the layout equal under a half turn.
      EXPECT_EQ(PremiumAt(r, c), PremiumAt(16 - c, 16 - r)) << r << "," << c;
    }
  }
}

TEST(GameStateInit, ATurnCountBeyondTheTurnArrayIsTakenAsTheNearestBound) {
  GameState state;
  // One state serves all three cases, so each InitGameState must also replace what the previous
  // call left behind.
  for (const auto& [asked, kept] : {std::pair{60, MaxTurns}, std::pair{-3, 0}, std::pair{11, 11}}) {
    InitGameState(state, nullptr, asked);
    EXPECT_EQ(state.turnCount, kept) << asked;
    // An uncovered square holds the number just past the last turn index: asking for -3 keeps 0
    // turns and gives 1.
    EXPECT_EQ(state.board[0].turnLaid, kept + 1) << asked;
  }
}

TEST(GameStateInit, ProcessStartState) {
  GameState state;
  InitGameState(state, nullptr, 22);
  EXPECT_EQ(state.currentTurn, -1);
  EXPECT_EQ(state.topMoveCapacity, 80);
  EXPECT_EQ(state.bag, LetterPresetTable(LetterPreset::Nieuw).counts);
  for (const Square& square : state.board) {
    EXPECT_EQ(square.letter, '?');
    EXPECT_EQ(square.turnLaid, 23);  // never covered in a game of 22 turns
  }
  for (const Turn& turn : state.turns) {
    EXPECT_TRUE(turn.rack.empty() && turn.word.empty());
    EXPECT_EQ(turn.row, -1);
    EXPECT_EQ(turn.column, -1);
    EXPECT_EQ(turn.score, -1);
    EXPECT_TRUE(turn.horizontal);
  }
  // Row 0 lies outside the board's rows 1 to 15, and its empty mask admits no letter.
  EXPECT_EQ(state.generator.grid[0][5].rowCheck, 0u);
  EXPECT_EQ(state.generator.grid[8][8].columnCheck, AnyLetter);
}

TEST(Notation, LetterCodesAndSquares) {
  EXPECT_EQ(LetterCode('A'), 1);
  EXPECT_EQ(LetterCode('a'), 1);
  EXPECT_EQ(LetterCode('Z'), 26);
  EXPECT_EQ(TileCharacter(8), 'H');
  EXPECT_EQ(BlankCharacter(8), 'h');
  EXPECT_EQ(SquareIndex(1, 1), 0);
  // Rows and columns count from 1 but indexes from 0: 14 * 15 + 14 = 224.
  EXPECT_EQ(SquareIndex(15, 15), 224);
  // A Move at column H stores 72, the Turn made from it 8.
  EXPECT_EQ(ColumnNumber('H'), 8);
  // Adding 0 promotes the character to an int, so the check is on its numeric code.
  EXPECT_EQ(ColumnLetter(8) + 0, 72);
}

// This file is built without the bit-count instruction, so it checks the bit-parallel count that
// processors without the instruction run in the search and the lookup.
TEST(Notation, BitCountOfLetterSets) {
  // The masks include the empty and full sets, both end bits, and 0x07FFFFFE, which is bits 1 to
  // 26, the codes of A to Z.
  for (LetterMask mask : {0x0u, 0x1u, 0x2u, 0x80000000u, 0x07FFFFFEu, 0xFFFFFFFFu, 0x55555555u, 0xAAAAAAAAu,
                          0x0F0F0F0Fu, 0x12345678u, 0x00FF00FFu, 0x80000001u}) {
    EXPECT_EQ(BitCount(mask), std::popcount(mask)) << std::hex << mask;
  }
}

TEST(TurnLaid, WordLengthAndLeadingSpace) {
  struct Case { const char* word; bool laid; };
  // A laid word has 2 to 15 characters and does not start with a space; the last case has 16.
  const Case cases[] = {{"", false}, {"A", false}, {"AB", true}, {" AB", false},
                        {"ABCDEFGHIJKLMNO", true}, {"ABCDEFGHIJKLMNOP", false}};
  for (const Case& c : cases) {
    Turn turn;
    turn.word = c.word;
    EXPECT_EQ(IsTurnLaid(turn), c.laid) << '"' << c.word << '"';
  }
}

}  // namespace
}  // namespace rasterbok
