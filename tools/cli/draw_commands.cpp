/*
 * Deals one rack or plays a whole game on a session opened from the command line. Both commands
 * hang a progress line on the engine's callback while it works, take it off again, save the game
 * and only then print, so a failed save leaves the results empty.
 */
#include "tools/cli/draw_commands.h"

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/optimised_draw.h"
#include "tools/cli/progress_line.h"
#include "tools/cli/session.h"

namespace rasterbok::cli {

int RunDraw(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  GameState& state = session->state;
  const Settings& settings = session->settings;
  ProgressLine progress(streams.messages, streams.messagesOnTerminal, state.turnCount);
  // The callback holds a reference to progress, which is destroyed before the session. It must be
  // cleared as soon as the engine call is done, or the state would keep a dangling reference.
  state.callbacks.progress = [&progress](const EngineProgress& p) { progress.Report(p); };
  DrawNextTurn(state, settings);
  state.callbacks.progress = nullptr;
  progress.Finish();
  // An empty rack text is the sign that nothing was drawn. That is an outcome, not an error, so
  // the status is ExitNegative and the value returned by Fail is dropped.
  if (state.currentRackText.empty()) {
    Fail(streams, "er is geen rek getrokken: het spel is vol, de zak kan geen rek meer geven of geen rek had een zet");
    return ExitNegative;
  }
  // What the draw command does after the draw: the last analysis may have been of a rack that
  // was not kept.
  if (settings.optimisationLoops > 1) StandardRefresh(state, settings);
  // Saved before anything is printed: a failed command prints no results.
  if (c.draw.outputPath && !SaveGameFile(*session, *c.draw.outputPath, c.engine.showMore, streams)) return ExitFailure;
  std::fprintf(streams.results, "Rack: %s\n", state.currentRackText.c_str());
  PrintBestMoves(streams.results, state, c.engine.bestOnly);
  return ExitSuccess;
}

int RunAuto(const CommandLine& c, const Environment& environment, Streams& streams) {
  // Without a game file the session starts bare and NewGame sets it up below; with one, the
  // automatic game goes on from the loaded turns.
  std::unique_ptr<Session> session = c.operands.empty() ? OpenSession(c, environment, streams)
                                                        : OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  GameState& state = session->state;
  if (c.operands.empty()) NewGame(state, session->settings);
  ProgressLine progress(streams.messages, streams.messagesOnTerminal, state.turnCount);
  state.callbacks.progress = [&progress](const EngineProgress& p) { progress.Report(p); };
  PlayAutomaticGame(state, session->settings);
  state.callbacks.progress = nullptr;
  progress.Finish();
  // Here the output path has to be present, whereas draw saves only when one was given.
  if (!SaveGameFile(*session, *c.draw.outputPath, c.engine.showMore, streams)) return ExitFailure;
  PrintTurnList(streams.results, session->turnList);
  return ExitSuccess;
}

}  // namespace rasterbok::cli
