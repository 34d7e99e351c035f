// The game's limits and the numbering every part of the engine shares: turns, board, letters and
// rack, a square's index and its column letter, and the bit count of a set of letters. The bottom
// of the engine: it includes nothing of it, so that every other header can say 225 and 27 by name.
#pragma once

#include <bit>
#include <cstdint>

namespace rasterbok {

constexpr int MaxTurns = 50;          // slots of the turn array
constexpr int DefaultTurnCount = 22;  // turns of a game unless the command line says otherwise
constexpr int MinTurnCount = 11;
constexpr int BoardSize = 15;
constexpr int SquareCount = BoardSize * BoardSize;
constexpr int BoardLines = BoardSize;      // rows, and columns
constexpr int GridSize = BoardSize + 2;    // board squares 1..15 plus an always-empty border at 0 and 16
constexpr int MaxWordLength = BoardSize;   // a word never runs longer than a line of the board
constexpr int LetterKinds = 27;       // letter code 0 is the blank, 1..26 are A..Z
constexpr int RackSize = 7;
constexpr int ZevenzetBonus = 50;     // extra points for a move that lays all seven tiles
constexpr int CentreRow = 8;
constexpr int CentreColumn = 8;       // H

// Letter code of a character: "A" and "a" both give 1, the blank symbols give 10 or 11, which
// is why racks are read by their own rules and never through this function alone.
constexpr int LetterCode(char c) { return static_cast<unsigned char>(c) & 31; }
constexpr char TileCharacter(int code) { return static_cast<char>(code | 64); }
constexpr char BlankCharacter(int code) { return static_cast<char>(code | 96); }
constexpr bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(char c) { return IsUpperLetter(c) || IsLowerLetter(c); }

// Index 0..224 of a square, row and column 1..15.
constexpr int SquareIndex(int row, int column) { return (row - 1) * BoardSize + (column - 1); }

// Column letter of a column number 1..15 and back ('A' = 1); the notation of squares. A column
// number outside the board still gives one character, the low byte of 64 + column, as the files
// have always written it; a move holds its column as that character's code.
constexpr char ColumnLetter(int column) { return static_cast<char>(column + ('A' - 1)); }
constexpr int ColumnNumber(int letter) { return letter - ('A' - 1); }

// A set of letter codes, bit k for code k (the word list's child sets, the rack's letters).
using LetterMask = std::uint32_t;

// Bits set in a letter set. Compiled with the processor's bit-count instruction where the
// translation unit is built for it (the engine's hot code is built twice for that, see
// engine/bit_count_instruction.h); otherwise bit-parallel, a dozen instructions inline, where the
// library would call a routine for every child looked up. Internal linkage, so that the two
// compilations never mix.
namespace {
inline int BitCount(LetterMask x) {
#if defined(__POPCNT__)
  return std::popcount(x);
#else
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((x * 0x01010101u) >> 24);
#endif
}
}  // namespace

}  // namespace rasterbok
