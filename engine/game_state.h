// The game in progress: letter codes and tables, the premium layout, board, bag, racks, turns
// and moves, and the record that holds one whole game.
//
// Everything here is plain data. The turn list is the master record: board, bag, scores and
// total are rebuilt from it by the turn analysis after every change, never edited on their own.
// Nothing in this header keeps process-wide state; the program owns one GameState, tests and
// parallel analyses make their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/basics.h"
#include "engine/generator_state.h"
#include "engine/random.h"
#include "engine/word_index.h"
#include "engine/wordlist.h"

namespace rasterbok {

using LetterArray = std::array<std::int32_t, LetterKinds>;

// The tile distribution and point values in force. values[0] is what a blank laid by a move
// scores (0 in every preset).
struct LetterTable {
  LetterArray counts{};
  LetterArray values{};
  friend bool operator==(const LetterTable&, const LetterTable&) = default;
};

enum class LetterPreset { Oud, Middel, Nieuw };

// The built-in table of a preset; Nieuw is the current Dutch set of 102 tiles.
const LetterTable& LetterPresetTable(LetterPreset preset);
void ApplyLetterPreset(LetterTable& table, LetterPreset preset);

namespace detail {
inline constexpr int kPremiumLayout[BoardSize][BoardSize] = {
    {-3, 1, 1, 2, 1, 1, 1, -3, 1, 1, 1, 2, 1, 1, -3},
    {1, -2, 1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1, -2, 1},
    {1, 1, -2, 1, 1, 1, 2, 1, 2, 1, 1, 1, -2, 1, 1},
    {2, 1, 1, -2, 1, 1, 1, 2, 1, 1, 1, -2, 1, 1, 2},
    {1, 1, 1, 1, -2, 1, 1, 1, 1, 1, -2, 1, 1, 1, 1},
    {1, 3, 1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1, 3, 1},
    {1, 1, 2, 1, 1, 1, 2, 1, 2, 1, 1, 1, 2, 1, 1},
    {-3, 1, 1, 2, 1, 1, 1, -2, 1, 1, 1, 2, 1, 1, -3},
    {1, 1, 2, 1, 1, 1, 2, 1, 2, 1, 1, 1, 2, 1, 1},
    {1, 3, 1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1, 3, 1},
    {1, 1, 1, 1, -2, 1, 1, 1, 1, 1, -2, 1, 1, 1, 1},
    {2, 1, 1, -2, 1, 1, 1, 2, 1, 1, 1, -2, 1, 1, 2},
    {1, 1, -2, 1, 1, 1, 2, 1, 2, 1, 1, 1, -2, 1, 1},
    {1, -2, 1, 1, 1, 3, 1, 1, 1, 3, 1, 1, 1, -2, 1},
    {-3, 1, 1, 2, 1, 1, 1, -3, 1, 1, 1, 2, 1, 1, -3},
};
}  // namespace detail

// Premium of a square, row and column 1..15: a positive p multiplies a newly laid tile's value,
// a negative p multiplies the whole word by -p. H8 is a double-word square. Inline: the scoring
// reads it for every tile.
inline int PremiumAt(int row, int column) {
  if (row < 1 || row > BoardSize || column < 1 || column > BoardSize) return 1;
  return detail::kPremiumLayout[row - 1][column - 1];
}

struct Square {
  char letter = '?';           // '?' empty, upper case a tile, lower case a blank
  std::int32_t value = 0;      // letter value of a tile, 0 for a blank; unused while empty
  std::int32_t turnLaid = 0;   // 0-based turn that laid it; turnCount + 1 while empty
};

using Board = std::array<Square, SquareCount>;

// Tiles of the full set that are not on the board, by letter code; may go negative when the
// turns use more tiles of a kind than the set holds.
using Bag = LetterArray;

struct Turn {
  std::string rack;            // drawn tiles, up to 7, blanks as the blank symbol
  std::string word;            // whole main word; upper case tiles, lower case blanks
  std::int32_t row = -1;       // 1..15, row of the first letter
  std::int32_t column = -1;    // 1..15 (A = 1), column of the first letter
  std::int32_t score = -1;     // written by the analysis for every laid turn
  bool horizontal = true;
  friend bool operator==(const Turn&, const Turn&) = default;
};

// A typed or stored rack as the game keeps it: both blank symbols become the one in force and
// lower-case letters the tiles; every other byte stays as it is (the checks judge it).
std::string ConvertTypedRack(std::string_view typed, char blankSymbol);

// A turn is laid when its word has 2..15 characters and does not begin with a space.
bool IsTurnLaid(const Turn& turn);
// A turn has a written word when its word has 1..15 characters, whatever they are: what the game
// file and the pages write out, laid or not.
inline bool HasWrittenWord(const Turn& turn) { return !turn.word.empty() && turn.word.size() <= MaxWordLength; }
void ResetTurn(Turn& turn);

struct Move {
  std::string word;            // upper case for board tiles and rack tiles, lower case for blanks laid
  std::int32_t row = 0;        // 1..15
  std::int32_t column = 0;     // character code of the column letter, 'A'..'O'
  bool horizontal = true;
  std::int32_t score = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

using BestMoveList = std::vector<Move>;
using SquareMoveLists = std::array<std::vector<Move>, SquareCount>;

struct GameState;

// Progress of long work (the optimised draw, the automatic game).
struct EngineProgress {
  int turn = 0;          // 0-based turn being drawn or played
  int loopsDone = 0;     // optimisation loops finished for that turn
  int loopsTotal = 0;    // loops asked for per turn
};

// How the engine reaches the window and whoever watches long work. Every member may be empty:
// without a window nothing happens.
struct EngineCallbacks {
  // One cell of the turn list: row 0-based, column 0..5.
  std::function<void(int row, int column, const std::string& text)> setTurnListText;
  std::function<void(const std::string& text)> setTotalText;
  std::function<void()> boardChanged;
  // The wait cursor on (true) or off during a draw.
  std::function<void(bool on)> setWaitCursor;
  // Select and show a row of the turn list (the turn just drawn).
  std::function<void(int row)> selectTurnListRow;
  // Repaint now: the automatic game has just laid a move.
  std::function<void()> moveLaid;
  // The automatic game kept a rack that yields no move once stored (past the first turn): the
  // diagnostics of that turn, page counting in diagnosticPageCounter. The window and the
  // command-line tool write them with WriteNoMoveDiagnostics (files/autoplay_diagnostics.h); called
  // from the thread that plays, with the state as it stands.
  std::function<void(const GameState& state, int turn, const std::string& rack, int page)> writeNoMoveDiagnostics;
  // Long work reports where it is; called from the thread that does the work.
  std::function<void(const EngineProgress& progress)> progress;
  // Long work asks whether to stop at the end of the current turn.
  std::function<bool()> stopRequested;
  // A line of the program's own diagnostics that the user is not shown (the analysis's
  // "Onbekende letter X"); the window writes it to standard output, the command-line tool to
  // standard error.
  std::function<void(const std::string& line)> diagnostic;
};

struct GameState {
  // Turns of the game, 0..MaxTurns: InitGameState keeps it there, so that it bounds the turn
  // array wherever it is read.
  std::int32_t turnCount = DefaultTurnCount;
  std::array<Turn, MaxTurns> turns{};
  Board board{};
  Bag bag{};
  LetterTable letterTable{};
  std::string currentRackText;
  std::int32_t totalScore = 0;
  std::int32_t currentTurn = -1;
  bool zevenzetFound = false;
  BestMoveList bestMoves;
  SquareMoveLists squareMoves;
  std::int32_t topMoveCapacity = MaxTopMoveCapacity;
  bool blankStays = false;
  GeneratorState generator;
  // Read-only after loading; shared by every state that analyses with it.
  std::shared_ptr<const WordList> wordList;
  // What the generator keeps about wordList; built at the first analysis, shared by copies.
  std::shared_ptr<const WordIndex> wordIndex;
  EngineCallbacks callbacks;
  // The draws' random generator; the program seeds it once when the main window is made.
  RandomGenerator random;
  // Number of the automatic game's last diagnostic page ("NOBESTE_<k>.html") for the whole run.
  int diagnosticPageCounter = 0;
};

// The state at process start: every turn new, every square empty ('?', turnLaid turnCount + 1),
// the Nieuw letter table and a full bag, no turn analysed yet, the generator grid reset. A turn
// count outside 0..MaxTurns is taken as the nearest of those.
void InitGameState(GameState& state, std::shared_ptr<const WordList> wordList,
                   int turnCount = DefaultTurnCount);

// A copy of the state for work that must not reach the window: the same turns, tables, options,
// lists, word list and generator, without the callbacks (they belong to the window's thread and
// its displays).
GameState CopyWithoutCallbacks(const GameState& state);

// Empties rack, word and position of turns 0..turnCount-1 and refills the bag from the letter
// table. The caller resets the generator grid and runs the analysis (a new game does both).
void ClearGameTurns(GameState& state);

}  // namespace rasterbok
