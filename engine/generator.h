// The move generator: every legal placement of a rack on the board, scored, the best kept in the
// top-move table and all of them filed by start square.
//
// Works on the state's own generator grid (filled by the turn analysis, engine/analysis.h), its
// letter table and word list. Words are built along the letter tree from anchor squares: a left
// part grows in the free squares before an anchor, then the word extends rightwards through the
// anchor, following the tiles on the board and laying rack tiles only where the cross-checks
// allow them. The recursion allocates nothing; the square lists and the result list only grow
// while their storage is smaller than ever before.
//
// Generation order, which decides between moves of equal score: for the first turn the letter
// tree's stored order, each word at its leftmost position first; for later turns the horizontal
// pass before the vertical one, lines in increasing order, anchors left to right (top to
// bottom), then the stored order of letters, a real tile before a blank.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/game_state.h"
#include "engine/long_word_letters.h"

namespace rasterbok {

// The capacity of the top-move table in force: the state's topMoveCapacity kept within 1..80.
int TopMoveCapacity(const GameState& state);

// Builds the state's word index for its word list unless it is there already (every analysis
// does this first), so that copies of the state made for other threads share it.
void PrepareWordIndex(GameState& state);

// Frees every slot of the top-move table.
void FreeTopMoves(GeneratorState& generator);

// A word on one line of the board: a row (horizontal) or a column, 1..15, on which it occupies
// positions end - length + 1 .. end (1..15). codes[i] and blankFlags[i] (1: a blank) belong to
// the i-th square of the word; codes on occupied squares are not read, and a code outside 0..26
// counts 0 points.
struct WordOnLine {
  bool horizontal = true;
  int line = 0;
  int end = 0;
  int length = 0;
  const std::uint8_t* codes = nullptr;
  const std::uint8_t* blankFlags = nullptr;
};

struct WordScore {
  std::int32_t score = 0;
  bool zevenzet = false;  // the word lays seven tiles (ZevenzetBonus is in the score)
};

// The score of a word on the grid. Tiles already on the grid count their value, new tiles their
// letter value times a letter premium; word premiums of new squares multiply the main word and
// that square's cross word. Laying seven tiles adds ZevenzetBonus.
WordScore ScoreMove(const GameState& state, const WordOnLine& word);

// What a generation that keeps only the best move found.
struct BestMoveFound {
  std::optional<Move> best;  // the move that RankTopMoves would put first, if any
  bool zevenzet = false;     // a move that lays seven tiles was scored
};

// Fills rowCheck and columnCheck of every empty board cell that has a tile beside it in that
// direction: bit k stays set when letter k there makes the run across it a word of the list.
void ComputeCrossChecks(GameState& state);

// The moves of the game's first turn: every word the rack spells, laid horizontally in row 8
// over H8. Frees the table first; leaves the moves in the table and the square lists (rank them
// with RankTopMoves). Returns whether a move that lays seven tiles was scored.
bool GenerateFirstMoves(GameState& state);

// The moves of a later turn, built from the anchors of the grid (ComputeCrossChecks must have
// run), into the table and the square lists; then ranked into result (emptied by the caller).
// Returns whether a move that lays seven tiles was scored.
bool GenerateMoves(GameState& state, BestMoveList& result);

// The generation of an optimised draw's loop, where only the rack changes: the moves of the rack
// in generator.rackCounts on the grid exactly as the last generation of this state left it
// (GenerateFirstMoves, or ComputeCrossChecks and GenerateMoves, with nothing laid or changed
// since), into the top-move table only, with the seven-tile flag a full generation gives. Frees
// the table.
BestMoveFound GenerateBestMoveAgain(GameState& state, bool firstTurn);

// A later turn's board made ready for GenerateBestMoveAgain and GenerateRun without
// generating anything: ComputeCrossChecks, and the lines and anchors made from them.
void PrepareLinesForRacks(GameState& state);

// More than a generation has parts of: for a run that is the whole generation.
constexpr int WholeGeneration = 1 << 30;

// Splits a rack's generation into at most `parts` runs of about equal work, for spreading it
// over threads: for a later turn (a prepared board) runs of the 30 lines (0..14 the rows, 15..29
// the columns) with about as many anchors each, bounds from 0 to 30; for the first turn runs of
// the words' first letters (the word list's first letters in stored order, weighed for a rack
// with a blank), bounds from 0 to the number of first letters. The runs' bounds come in order.
std::vector<int> SplitGeneration(GameState& state, bool firstTurn, int parts);

struct RunOptions {
  bool firstTurn = false;
  int first = 0;                 // the run's parts first .. end - 1, as SplitGeneration counts them
  int end = WholeGeneration;
  bool fileSquares = false;      // the moves go into the square lists too
};

// One run of a rack's generation on a board as GenerateBestMoveAgain needs it: the moves of the
// run's parts into the top-move table (and, with fileSquares, into the square lists), every move
// that enters the table appended to entrants as it enters. Returns whether a move of the run
// lays seven tiles, as the whole generation tells it for that part. Frees the table.
bool GenerateRun(GameState& state, const RunOptions& run, std::vector<TopMoveSlot>& entrants);

// What GenerateBestMoveAgain returns, from the entrants of runs that follow each other and
// together cover the whole generation, in order. Exact: a move that the whole generation's table
// takes also enters the table of its own run, and offered again in generation order the entrants
// fill the table as the whole generation did. Frees the table.
std::optional<Move> BestOfRuns(GameState& state, const std::vector<std::vector<TopMoveSlot>>& runs);

// The same for GenerateMoves and GenerateFirstMoves with RankTopMoves: the table the whole
// generation leaves, ranked into result.
void RankRuns(GameState& state, const std::vector<std::vector<TopMoveSlot>>& runs, BestMoveList& result);

// What laying j tiles (1..7) from an empty square q of a later turn's line on adds to a move,
// apart from the tiles' values: the tiles go on the first j empty squares from q on, and the word
// takes the tiles lying between and after them, so the squares are fixed by q and j. For a search
// that cuts off what cannot score enough; made once per board by MakeExtensionBounds.
struct ExtensionSpan {
  std::int32_t wordMultiplier = 0;    // of the j squares; 0: j tiles cannot be laid from q
  std::int32_t tileSum = 0;           // the tiles lying in the word from q on
  std::int32_t crossConstant = 0;     // sum of crossSum * wordMultiplier of the squares with a cross word
  std::uint8_t premiumCount = 0;      // squares with a letter premium above 1
  std::uint8_t crossCount = 0;        // squares with a cross word
  std::array<std::uint8_t, RackSize> extraPremium{};     // letterMultiplier - 1 of those, high to low
  std::array<std::uint8_t, RackSize> crossCoefficient{}; // letterMultiplier * wordMultiplier of those, high to low
  LetterBag lying;                    // the letters of the tiles lying in the word from q on
  // tileSum and crossConstant are at least those of every span of fewer tiles from q (no tile
  // of negative value lies in the way): then, with the other parts never shrinking as j grows,
  // this span's bound covers theirs (see the generator's MayReach).
  bool coversShorter = false;
};

struct ExtensionBounds {
  std::vector<ExtensionSpan> spans;   // by line, square and j
  const LongWordLetters* longWords = nullptr;   // when set: seven-tile placements that spell no word are not tried
  const ExtensionSpan& At(int line, int square, int tiles) const {
    return spans[(static_cast<std::size_t>(line) * GridSize + static_cast<std::size_t>(square)) * RackSize +
                 static_cast<std::size_t>(tiles - 1)];
  }
};

// The extension spans of the lines and anchors that the last generation (or PrepareLinesForRacks)
// made, valid while the board stays as it is.
ExtensionBounds MakeExtensionBounds(const GameState& state);

// Names the anchors of a later turn's search one at a time, for a search that takes them in an
// order of its own and may stop early: Next gives the line (0..14 the rows, 15..29 the columns),
// the anchor's index in that line and the lengths of the left parts to build words from there
// (bit n: left parts of n tiles), or false to end the search. sevenTilesScored tells whether the
// search so far scored a move that lays seven tiles; sevenTilesCut whether the search of the
// anchor named last left out a placement that might have laid seven tiles (see Floor). Between
// two anchors it may read and free the top-move table.
class AnchorChooser {
 public:
  virtual bool Next(bool sevenTilesScored, bool sevenTilesCut, int& lineNumber, int& anchorIndex,
                    std::uint32_t& leftLengths) = 0;
  // The longest left part that Next will ask for; left parts are made up to that length only.
  virtual int LongestLeftPart() const = 0;
  // For the anchor named last: the lowest score a move must reach to matter, or 0 when every
  // move does. With a floor (and Extensions), placements whose bound is below the floor, or
  // below what the top-move table still takes, are not built. Every move that reaches both is
  // offered to the table as a search of every placement offers it, so the table's highest
  // scores from the floor up are that search's; moves below the floor, and a seven-tile move
  // among them, may be missing.
  virtual std::int32_t Floor() const { return 0; }
  virtual const ExtensionBounds* Extensions() const { return nullptr; }
  // False when the anchor named last is known to have no move that lays seven tiles: with a
  // floor, no placement of seven tiles is tried there.
  virtual bool SevenTilesPossible() const { return true; }
  // True for a search that only asks whether a seven-tile move exists (with Extensions): only
  // placements that may still lay seven tiles and spell a word are built.
  virtual bool SevenTilesOnly() const { return false; }

 protected:
  ~AnchorChooser() = default;
};

// The moves of the anchors the chooser names, on a board as GenerateBestMoveAgain needs it, into
// a top-move table of `capacity` slots (not the square lists). Returns whether a move of those
// anchors that lays seven tiles was scored. Left parts are made once, as long as the anchors of
// every line allow.
bool GenerateChosenAnchors(GameState& state, AnchorChooser& chooser, int capacity);

// Appends the kept moves to result, highest score first and equal scores in slot order, and
// frees every slot.
void RankTopMoves(GameState& state, BestMoveList& result);

// The first of the highest score in slot order, what RankTopMoves would put first; frees the
// table.
std::optional<Move> FirstRankedMove(GameState& state);

// The move a slot of the top-move table holds.
Move MoveOfSlot(const TopMoveSlot& slot);

}  // namespace rasterbok
