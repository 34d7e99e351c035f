#include "tools/cli/game_commands.h"

#include <system_error>

#include "engine/validation.h"
#include "files/file_output.h"
#include "tools/cli/game_check.h"
#include "tools/cli/session.h"
#include "tools/cli/text_path.h"

namespace rasterbok::cli {
namespace {

// Lines of a game file looked at for text after the last turn read: far more than a game file
// of the program holds (50 turns, two empty lines and the board).
constexpr std::size_t CheckedLines = 100000;

// What is wrong with the loaded game: the lines not read whole, the refused turns and the line
// that ended the reading. Nothing to say: empty. nullopt after a message when the file cannot
// be read again.
std::optional<std::vector<std::string>> GameReports(const Session& session, const std::string& path,
                                                   Streams& streams) {
  std::vector<std::string> lines;
  if (const int error = ReadTextLines(path, CheckedLines, lines); error != 0) {
    Fail(streams, "kan het spel " + path + " niet lezen (" + ErrorText(error) + ")");
    return std::nullopt;
  }
  const int turnsRead = TurnsRead(session.state);
  std::vector<std::string> reports = UnreadTurnReports(session);
  for (std::string& refused : RefusedTurns(session.state, session.settings)) reports.push_back(std::move(refused));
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
  if (!CreateOutputFolder(PathFromText(c.operands[1]), streams)) return ExitFailure;
  std::vector<Player> players;
  if (!c.withoutPlayers && !ReadPlayersOfGame(*session, PathFromText(c.operands[0]), players, streams)) return ExitFailure;
  if (!SaveGameFile(*session, c.operands[1], c.engine.showMore, players, streams)) return ExitFailure;
  // Saved as loaded; the lines that could not be read are told, as analyse tells them.
  const std::vector<std::string> reports = UnreadTurnReports(*session);
  for (const std::string& report : reports) std::fprintf(streams.messages, "rasterbok-cli: %s\n", report.c_str());
  return reports.empty() ? ExitSuccess : ExitNegative;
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
