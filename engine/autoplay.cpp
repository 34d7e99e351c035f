#include "engine/autoplay.h"

#include <optional>
#include <string>

#include "engine/analysis.h"
#include "engine/drawing.h"
#include "engine/optimised_draw.h"
#include "engine/turn_editing.h"

namespace rasterbok {
namespace {

// A kept rack that yields no move once stored: what the game looked like, for whoever looks
// into it later.
void ReportNoMove(GameState& state, int turn, const std::string& rack) {
  const int page = ++state.diagnosticPageCounter;
  if (state.callbacks.writeNoMoveDiagnostics) state.callbacks.writeNoMoveDiagnostics(state, turn, rack, page);
}

// The loops analysed the kept rack already, with the game's one-slot table: the state gets what
// an analysis of the turn with that rack leaves (the replay that follows the move does the rest).
void TakeKeptAnalysis(GameState& state, int turn, const RackChoice& choice) {
  ClearSquareMoveLists(state);
  state.bestMoves.assign(1, *choice.keptBest);
  state.currentTurn = turn;
  state.zevenzetFound = choice.keptZevenzet;
}

void PlayTurns(GameState& state, const Settings& settings, LoopSearch loopSearch) {
  // Threads for every turn's draw, started once: starting them costs more than a short draw.
  std::optional<DrawThreadPool> threads;
  if (DrawThreadCount(settings) > 1 && settings.optimisationLoops > 1) threads.emplace(DrawThreadCount(settings));
  state.bestMoves.clear();
  int turn = AnalyseTurns(state, settings);
  while (turn < state.turnCount && turn < MaxTurns) {
    // The turn is played to its end before a stop request is looked at.
    const RackChoice choice = ChooseRack(
        state, settings, turn,
        {.honourStopRequests = false,
         .callerAnalysesAgain = true,
         .threads = threads ? &*threads : nullptr,
         .loopSearch = loopSearch});
    state.turns[turn].rack = SortRackForDisplay(choice.rack, settings);
    if (choice.keptBest) {
      TakeKeptAnalysis(state, turn, choice);
    } else {
      state.bestMoves.clear();
      AnalyseTurns(state, settings);
      if (state.bestMoves.empty()) {
        if (!choice.rack.empty() && turn != 0) ReportNoMove(state, turn, choice.rack);
        return;
      }
    }
    LayMoveIntoTurn(state.turns[turn], state.bestMoves.front());
    turn = AnalyseTurns(state, settings);
    // After the replay, so that the repaint shows the move just laid.
    if (state.callbacks.moveLaid) state.callbacks.moveLaid();
    if (state.callbacks.stopRequested && state.callbacks.stopRequested()) return;
  }
}

}  // namespace

void PlayAutomaticGame(GameState& state, const Settings& settings, LoopSearch loopSearch) {
  // Only the best move is needed; this also keeps the square lists empty.
  state.topMoveCapacity = 1;
  struct CapacityBack {
    GameState& state;
    ~CapacityBack() { state.topMoveCapacity = MaxTopMoveCapacity; }
  } capacityBack{state};
  PlayTurns(state, settings, loopSearch);
  state.topMoveCapacity = MaxTopMoveCapacity;
  if (state.callbacks.boardChanged) state.callbacks.boardChanged();
}

}  // namespace rasterbok
