#include "tools/cli/game_commands.h"

#include "engine/validation.h"
#include "tools/cli/session.h"

namespace rasterbok::cli {

int RunAnalyse(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  PrintTurnList(streams.results, session->turnList);
  PrintBestMoves(streams.results, session->state, c.engine.bestOnly);
  if (c.squares) PrintSquareMoves(streams.results, session->state);
  return ExitSuccess;
}

int RunSave(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  return SaveGameFile(*session, c.operands[1], c.engine.showMore, streams) ? ExitSuccess : ExitFailure;
}

int RunValidate(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  const TurnEntry& e = c.entry;
  const std::string message =
      ValidateTurnEntry(session->state, session->settings, PlacedMove{e.rack, e.word, e.row, e.column, e.horizontal},
                        PlacementOptions{.turnIndex = e.turn, .lookUpWords = !c.skipLookup});
  if (message.empty()) return ExitSuccess;
  std::fprintf(streams.results, "%s\n", message.c_str());
  return ExitNegative;
}

}  // namespace rasterbok::cli
