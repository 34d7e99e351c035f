#include "tools/cli/game_commands.h"

#include <system_error>

#include "engine/validation.h"
#include "files/file_output.h"
#include "tools/cli/game_check.h"
#include "tools/cli/session.h"

namespace rasterbok::cli {
namespace {

// Lines of a game file looked at for text after the last turn read: far more than a game file
// of the program holds (50 turns, two empty lines and the board).
constexpr std::size_t CheckedLines = 100000;

// What is wrong with the loaded game: the line that ended the reading and the refused turns.
// Nothing to say: empty. nullopt after a message when the file holds no turn at all.
std::optional<std::vector<std::string>> GameReports(const Session& session, const std::string& path,
                                                   Streams& streams) {
  std::vector<std::string> lines;
  if (const int error = ReadTextLines(path, CheckedLines, lines); error != 0) {
    Fail(streams, "kan het spel " + path + " niet lezen (" + ErrorText(error) + ")");
    return std::nullopt;
  }
  const int turnsRead = TurnsRead(session.state);
  if (NothingRead(lines, turnsRead)) {
    Fail(streams, path + ": geen beurten gelezen");
    return std::nullopt;
  }
  std::vector<std::string> reports = RefusedTurns(session.state, session.settings);
  if (std::string stopped = StoppedLineReport(lines, turnsRead, session.state.turnCount); !stopped.empty()) {
    reports.push_back(std::move(stopped));
  }
  return reports;
}

}  // namespace

int RunAnalyse(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  std::vector<std::string> reports;
  if (!c.noCheck) {
    std::optional<std::vector<std::string>> found = GameReports(*session, c.operands.front(), streams);
    if (!found) return ExitFailure;
    reports = std::move(*found);
  }
  PrintTurnList(streams.results, session->turnList);
  PrintBestMoves(streams.results, session->state, c.engine.bestOnly);
  if (c.squares) PrintSquareMoves(streams.results, session->state);
  for (const std::string& report : reports) std::fprintf(streams.messages, "rasterbok-cli: %s\n", report.c_str());
  return reports.empty() ? ExitSuccess : ExitNegative;
}

int RunSave(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  if (!CreateOutputFolder(c.operands[1], streams)) return ExitFailure;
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
