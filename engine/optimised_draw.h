// The optimised draw: of up to optimisationLoops racks, each analysed in full, keep the one whose
// best move scores highest, and give it to the turn in progress.
//
// The loops may be analysed on several threads (Settings::threadCount); the results are those
// of the one-by-one algorithm in every detail: the kept rack, the state the last analysis leaves,
// and the random generator's state (the racks are drawn in order on the calling thread, and a
// rack drawn ahead but never reached is as if it had not been drawn).
#pragma once

#include <optional>
#include <string>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "engine/work_pool.h"

namespace rasterbok {

struct RackChoice {
  std::string rack;           // the kept rack in drawn order, blanks changed by limitBlanks; empty: none
  int loopsDone = 0;          // loops that drew and analysed a rack
  bool bagExhausted = false;  // a draw gave the empty text: the bag cannot give a rack any more
  bool stopped = false;       // ended early because stopRequested asked so
  // The kept rack's best move and seven-tile flag, as its analysis in the loops found them
  // (with the state's topMoveCapacity); none when no rack was kept or the kept one has no move.
  std::optional<Move> keptBest;
  bool keptZevenzet = false;
};

// How a loop after the first finds its rack's best move: by the search with score bounds, which
// answers "does it beat the best so far?" without generating every move (engine/best_move_search.h),
// or by generating every move of the rack. Both give the same results in every detail.
enum class LoopSearch { Bounded, EveryMove };

struct ChooseRackOptions {
  // A stop request ends the loops after the one in progress; the best rack so far is kept.
  bool honourStopRequests = true;
  // For a caller that stores the kept rack and analyses the turn again at once (the automatic
  // game): when a rack is kept, the state need not hold the last analysis of the loops, which
  // saves one analysis when they ran on several threads.
  bool callerAnalysesAgain = false;
  // Threads to analyse on; without them the draw starts min(DrawThreadCount, loops) of its own.
  DrawThreadPool* threads = nullptr;
  LoopSearch loopSearch = LoopSearch::Bounded;
  // With threadCount 0 the loops start one by one and go over to threads once the time they
  // took tells that the loops left are worth it (DrawWorkers). For a test: go over after this
  // many loops, on every usable core, whatever the time.
  int threadsAfterLoops = -1;
};

// Draws and analyses racks for turn `turn` (0-based, the current turn) and returns the kept one.
// A later rack must beat the kept one strictly. Turn `turn`'s rack, the bag, the best moves and
// zevenzetFound are left as the last analysis left them (which may be of a rack not kept).
// Reports progress after every loop.
RackChoice ChooseRack(GameState& state, const Settings& settings, int turn, const ChooseRackOptions& options = {});

// The draw command: finds the turn in progress and gives it SortRackForDisplay of the kept rack
// (also as currentRackText), or an empty rack when no drawn rack had a move. When the bag cannot
// give a rack the turn stays as it was. Shows the wait cursor meanwhile and selects the turn's
// row in the turn list.
// With threads, the loops run on those (a caller that draws again and again keeps them).
void DrawNextTurn(GameState& state, const Settings& settings, DrawThreadPool* threads = nullptr);

// limitBlanks: each blankSymbol of the rack, first to last, becomes the next letter that a blank
// stands for in bestWord (lower case) of which a tile is left in the bag once the rack's own
// letters are taken out. Returns whether any blank was changed.
bool ChangeRackBlanks(std::string& rack, const std::string& bestWord, const Bag& bag, char blankSymbol);

// Threads that analyse the loops: threadCount, or every core when it is 0 or less, and never
// more than the process may use (EffectiveThreadCount).
int DrawThreadCount(const Settings& settings);

// With threadCount 0: how many threads the loops left are worth, given the time that loops
// done so far took (the first, which analyses the turn in full, left out); 1: go on one by one.
// At most `cores`. Threads pay only where each has several milliseconds of work (waking them
// costs about that) and where a loop costs many times what the deciding thread does for each
// loop alone (drawing it, handing it out, taking its result in loop order): the bounded search's
// loops of a few microseconds are quicker one by one. A loop drawn ahead is also searched
// against an older, lower best score than it would be one by one.
int DrawWorkers(double millisecondsSoFar, int loopsDone, int loopsLeft, int cores);

}  // namespace rasterbok
