#include "engine/autoplay.h"

#include <fstream>
#include <optional>
#include <string>

#include "engine/analysis.h"
#include "engine/drawing.h"
#include "engine/optimised_draw.h"
#include "engine/turn_editing.h"

namespace rasterbok {
namespace {

// A kept rack that yields no move once stored: what the game looked like, for whoever looks
// into it later. Neither file is written when the folder is missing.
void WriteNoMoveDiagnostics(GameState& state, int turn, const std::string& rack,
                            const std::filesystem::path& workingFolder) {
  const std::filesystem::path folder = workingFolder / "resultaten";
  {
    // CR LF line ends on every platform, like the program's other text outputs.
    // Only a new or regular file: opening a pipe without reader for writing would wait for ever.
    const std::filesystem::path logFile = folder / "0trekkingen.txt";
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(logFile, error);
    if (status.type() == std::filesystem::file_type::not_found || std::filesystem::is_regular_file(status)) {
      std::ofstream log(logFile, std::ios::binary | std::ios::app);
      if (log) log << turn << '\t' << rack << "\r\n";
    }
  }
  const int page = ++state.diagnosticPageCounter;
  if (state.callbacks.writeHtmlPage) {
    state.callbacks.writeHtmlPage(state, (folder / ("NOBESTE_" + std::to_string(page) + ".html")).string());
  }
}

// The loops analysed the kept rack already, with the game's one-slot table: the state gets what
// an analysis of the turn with that rack leaves (the replay that follows the move does the rest).
void TakeKeptAnalysis(GameState& state, int turn, const RackChoice& choice) {
  ClearSquareMoveLists(state);
  state.bestMoves.assign(1, *choice.keptBest);
  state.currentTurn = turn;
  state.zevenzetFound = choice.keptZevenzet;
}

void PlayTurns(GameState& state, const Settings& settings, const std::filesystem::path& workingFolder,
               LoopSearch loopSearch) {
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
        if (!choice.rack.empty() && turn != 0) WriteNoMoveDiagnostics(state, turn, choice.rack, workingFolder);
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

void PlayAutomaticGame(GameState& state, const Settings& settings, const std::filesystem::path& workingFolder,
                       LoopSearch loopSearch) {
  // Only the best move is needed; this also keeps the square lists empty.
  state.topMoveCapacity = 1;
  struct CapacityBack {
    GameState& state;
    ~CapacityBack() { state.topMoveCapacity = MaxTopMoveCapacity; }
  } capacityBack{state};
  PlayTurns(state, settings, workingFolder, loopSearch);
  state.topMoveCapacity = MaxTopMoveCapacity;
  if (state.callbacks.boardChanged) state.callbacks.boardChanged();
}

}  // namespace rasterbok
