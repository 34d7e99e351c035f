// The turn analysis: the one entry point after any change to the game. It replays the turn list
// on an empty board (rebuilding the board, the bag, every laid turn's score and the total),
// finds the turn in progress and, when that turn holds a full rack, generates and ranks its
// moves. The window hears of it only through the state's callbacks.
//
// Everything it produces is rebuilt from the turns, the letter table, the blank symbol,
// replaceFirstBlank and blankStays on every call; nothing is kept between calls but storage.
#pragma once

#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"

namespace rasterbok {

// Replays every turn and analyses the current one into result (usually state.bestMoves).
// Returns the current turn: the first turn without a rack or without a laid word, else the turn
// whose word runs off the board, else turnCount. When that turn is below turnCount and holds
// exactly seven tiles, result and the square lists are emptied and refilled, currentTurn is set
// and zevenzetFound restarts; otherwise neither list is touched.
int AnalyseTurns(GameState& state, const Settings& settings, BestMoveList& result);

// The same into state.bestMoves.
int AnalyseTurns(GameState& state, const Settings& settings);

// For a draw that tries many racks on one turn: replays the turns as AnalyseTurns does and, when
// the current turn is a later turn with a full rack, readies its board for
// GenerateBestMoveAgain (engine/generator.h) without generating. Returns the current turn.
int ReplayForRacks(GameState& state, const Settings& settings);

// Empties all 225 square lists; their storage is kept for the next analysis.
void ClearSquareMoveLists(GameState& state);

// What every command that changes the game runs: ClearSquareMoveLists, empty bestMoves,
// AnalyseTurns.
void StandardRefresh(GameState& state, const Settings& settings);

// A new game: every turn of the game emptied (rack, word, position, direction), the turn-list
// cells cleared, the lists emptied, the bag refilled, the grid reset, then AnalyseTurns.
void NewGame(GameState& state, const Settings& settings);

// Lays one turn's word on the generator grid (row and column of its first letter, 1..15) and
// takes its tiles out of the bag; returns the word as it now lies there: upper case for tiles,
// lower case for blanks kept as blanks. "?" when the bag runs short of a letter (nothing laid);
// the text so far followed by "?" when no blank is left for a blank (the squares before it stay
// laid). A word that does not fit on the board gives "?" and changes nothing.
std::string LayWord(GameState& state, const Settings& settings, int row, int column,
                    const std::string& word, bool horizontal);

// The generator grid and the bag as replaying the turns of state leaves them (the laid words on
// the grid in turn order, the replay stopping at a word off the board), without scoring the
// words, filling the board squares, calling back or analysing: for a caller that only scores
// moves on the grid.
void LayTurnsOnGrid(GameState& state, const Settings& settings);

// LayTurnsOnGrid on a grid that already is as ResetGrid makes it, for a caller that emptied the
// few cells it laid before instead of writing every cell.
void LayTurnsOnEmptyGrid(GameState& state, const Settings& settings);

// Loads generator.rackCounts from a rack: the blank symbol counts a blank, a letter (either
// case) its tile. Counting stops at the first other character, reported on standard output as
// "Onbekende letter " and the character through the diagnostic callback; the tiles counted so
// far stay.
void LoadRackCounts(GameState& state, const std::string& rack, char blankSymbol);

// One entry of the best-move list: word, column letter, row, "h" or "v", score
// (for example "WOORD H8h 24").
std::string MoveEntryText(const Move& move);

// The entries of the best-move list for state.bestMoves. The last move that shares the top
// score carries " ********" unless every move has the top score; with bestOnly the list ends
// after that entry.
std::vector<std::string> BestMoveEntries(const GameState& state, bool bestOnly);

}  // namespace rasterbok
