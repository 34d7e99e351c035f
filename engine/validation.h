// Move validation: checks a turn entered by hand (rack, word, start square, direction) against
// the game as the earlier turns have built it, and answers with one Dutch message, the empty
// text when the entry is sound.
//
// The checks run on a scratch board and scratch tile counts that ValidateTurnEntry builds itself
// by replaying the earlier turns, without word-list lookups. The game is only read: no Board,
// Bag or Turn changes, whatever the outcome. The first fault found is the one reported, and all
// checks of one letter (bounds, agreement with the board, rack, cross word) are made before the
// next letter is looked at. Scoring is not done here; the turn analysis scores what is stored.
//
// Rows and columns are counted 0..14 here (row 0 is "1", column 0 is "A"); a Turn stores 1..15.
// Any byte may come in as a rack or word character: it gets a message, never an index.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok {

// The board as the replayed turns have built it: '\0' for an empty square, otherwise the word's
// character as typed (upper case a tile, lower case a blank standing for that letter).
struct ScratchBoard {
  std::array<char, SquareCount> squares{};

  static constexpr bool OnBoard(int row, int column) {
    return row >= 0 && row < BoardSize && column >= 0 && column < BoardSize;
  }
  // '\0' for an empty square and for every square off the board.
  char At(int row, int column) const { return OnBoard(row, column) ? squares[row * BoardSize + column] : '\0'; }
  void Put(int row, int column, char c) { squares[row * BoardSize + column] = c; }
};

struct RackCheck {
  std::string message;      // empty when the rack is sound
  LetterArray rackCounts{}; // tiles of the rack by letter code (0 the blank); valid when sound
};

// Checks that every tile of the rack can still be drawn from counts (the tiles not laid yet,
// read only). A character equal to blankSymbol is a blank, a letter a-z or A-Z is that letter,
// anything else (the other blank symbol too) is refused. An empty rack passes; its length is
// the caller's business.
RackCheck CheckRack(const std::string& rack, const LetterArray& counts, char blankSymbol);

// One move as it is checked: made with rack, word from (row, column), both 0..14, to the right
// (horizontal) or downward.
struct PlacedMove {
  std::string rack;
  std::string word;
  int row = 0;
  int column = 0;
  bool horizontal = true;
};

struct PlacementOptions {
  int turnIndex = 0;         // the move's turn, 0 the first
  bool lookUpWords = true;   // look the cross words and the word itself up in the word list
};

// A move's word and start square without its rack: what is checked once the rack is known sound.
struct WordAt {
  std::string_view word;
  int row = 0;
  int column = 0;
  bool horizontal = true;
};

// Checks one move. The move's new tiles are put on board and taken out of counts as they are
// checked, so after a sound move both hold the move; after a fault they hold the part checked so
// far. Reads the word list and blankStays of state and blankSymbol of settings.
std::string CheckPlacement(const GameState& state, const Settings& settings, const PlacedMove& move,
                           const PlacementOptions& options, ScratchBoard& board, LetterArray& counts);

// The checks of CheckPlacement after the rack's, for a caller that checked the rack once for many
// words: onRack holds the rack's tiles by letter (CheckRack's rackCounts of a sound rack) and
// loses those the word lays. An empty word passes.
std::string CheckWordPlacement(const GameState& state, const WordAt& move, const PlacementOptions& options,
                               LetterArray& onRack, ScratchBoard& board, LetterArray& counts);

// ValidateTurnEntry's checks of a word's length and, for the first turn, its square, made before
// the rack's: a word of one letter, or a first word that misses the centre square, gets its
// message. An empty word passes.
std::string CheckWordShape(const WordAt& move, int turnIndex);

// ValidateTurnEntry's replay: turns 0..turns-1 of state checked one after the other without
// word-list lookups, onto board (empty at first) and counts (the letter table's at first).
// Returns "Beurt N:" followed by the message of the first faulty turn, or the empty text.
std::string ReplayEarlierTurns(const GameState& state, const Settings& settings, int turns, ScratchBoard& board,
                               LetterArray& counts);

// Validates the entry for turn turnIndex: replays turns 0..turnIndex-1 from state.turns on a
// fresh scratch board and a copy of the letter table's counts (without word-list lookups), then
// checks the entry with options.lookUpWords. A fault of an earlier turn comes back as "Beurt N:"
// followed by its message. An empty word is allowed (only the rack is known).
std::string ValidateTurnEntry(const GameState& state, const Settings& settings, const PlacedMove& entry,
                              const PlacementOptions& options);

}  // namespace rasterbok
