/*
 * Ranks the players of a duplicate evening, or judges and stores one answer. Both commands open
 * the game as a session first, because the players file is read with the knowledge of whether that
 * game has turns. The ranking then runs from scores to ranks to an optional page and the printed
 * lines, while a single answer is judged against the turn's top before the players file is changed
 * under a folder lock. Ranking entries refer to players by index, so the player list must keep its
 * order between scoring and printing.
 */
#include "tools/cli/results_command.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/answers.h"
#include "engine/ranking.h"
#include "files/file_output.h"
#include "files/file_set.h"
#include "files/players_file.h"
#include "files/result_page.h"
#include "tools/cli/session.h"
#include "tools/cli/text_path.h"

namespace rasterbok::cli {
namespace {

// The reader reports failure through its message: an empty one means success. The caller need only
// return, as the message has been passed on here.
bool ReadPlayers(const std::filesystem::path& path, const GameState& game, std::vector<Player>& players,
                 Streams& streams) {
  const PlayersFileRead read = ReadPlayersFile(path, players, GameHasTurns(game));
  if (read.message.empty()) return true;
  Fail(streams, read.message);
  return false;
}

// Tab-separated columns: rank, name, total, difference, percentage, tops. The lines follow the
// ranking's order, and e.player leads back to the name.
void PrintRanking(std::FILE* out, const std::vector<Player>& players, const std::vector<RankingEntry>& ranking) {
  for (const RankingEntry& e : ranking) {
    std::fprintf(out, "%d\t%s\t%lld\t%lld\t%s\t%d\n", e.rank, players[e.player].name.c_str(), e.total, e.difference,
                 e.Percentage().c_str(), e.tops);
  }
}

// Players come in ranking order, their turns in playing order. Turns that do not count are skipped
// without renumbering: if the second of three does not count, the lines show turns 1 and 3.
void PrintTurns(std::FILE* out, const std::vector<Player>& players, const EveningResults& results,
                const std::vector<RankingEntry>& ranking) {
  for (const RankingEntry& e : ranking) {
    const Player& player = players[e.player];
    for (std::size_t t = 0; t < results.tops.size(); ++t) {
      if (!results.tops[t].counts) continue;
      const AnswerResult& answer = results.answers[e.player][t];
      std::fprintf(out, "%s\t%zu\t%s\t%d\t%d\t%s\n", player.name.c_str(), t + 1,
                   std::string(AnswerCell(player, static_cast<int>(t))).c_str(), answer.score, answer.top,
                   answer.message.c_str());
    }
  }
}

// Names must match exactly, and the first match wins. The reference points into the vector, so use
// it before anything else is added.
Player& FindOrAddPlayer(std::vector<Player>& players, const std::string& name) {
  const auto found = std::find_if(players.begin(), players.end(), [&name](const Player& p) { return p.name == name; });
  if (found != players.end()) return *found;
  players.push_back(Player{name, {}});
  return players.back();
}

}  // namespace

int RunResults(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  // Without a second operand the players file is the one that belongs to the game file's name.
  const std::filesystem::path playersPath = c.operands.size() > 1 ? PathFromText(c.operands[1])
                                                                   : PlayersFilePath(PathFromText(c.operands[0]));
  std::vector<Player> players;
  if (!ReadPlayers(playersPath, session->state, players, streams)) return ExitFailure;
  EveningResults results;
  ScoreEvening(session->state, session->settings, players, results);
  const std::vector<RankingEntry> ranking = RankPlayers(players, results);
  // The page is written before anything is printed, so a failed write ends the command without a
  // ranking on the results stream.
  if (c.draw.outputPath) {
    if (!CreateOutputFolder(PathFromText(*c.draw.outputPath), streams)) return ExitFailure;
    const std::filesystem::path gamePath = PathFromText(c.operands[0]);
    const ResultPageHeading heading{TextFromPath(gamePath.stem()),
                                    c.resultDate.empty() ? FileModificationDate(gamePath) : ParseCalendarDate(c.resultDate)};
    const int error = ReplaceTextFile(PathFromText(*c.draw.outputPath), ResultPageText(players, results, heading));
    if (error != 0) return Fail(streams, "kan " + *c.draw.outputPath + " niet schrijven (" + ErrorText(error) + ")");
  }
  PrintRanking(streams.results, players, ranking);
  if (c.perTurn) PrintTurns(streams.results, players, results, ranking);
  return ExitSuccess;
}

int RunAnswer(const CommandLine& c, const Environment& environment, Streams& streams) {
  const std::string& name = c.operands[2];
  const std::string& text = c.operands[4];
  // Both texts are checked before the game is opened, so an unusable name or answer leaves the
  // players file untouched.
  if (!IsValidPlayerName(name)) return Fail(streams, "NAAM moet een naam zijn zonder tab of stuurteken, in UTF-8");
  if (!IsValidAnswerCell(text)) return Fail(streams, "ANTWOORD mag geen tab of stuurteken bevatten en is UTF-8");
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  const GameState& game = session->state;
  const int turn = c.entry.turn;
  // An empty rack marks a turn that was not played. The command then stops before touching the
  // players file, with ExitNegative rather than ExitFailure.
  if (game.turns[static_cast<std::size_t>(turn)].rack.empty()) {
    std::fprintf(streams.results, "Beurt %d is niet gespeeld\n", turn + 1);
    return ExitNegative;
  }
  // Analysed and judged before the lock is taken, so other calls do not wait for this work.
  const TurnTop top = AnalyseTurnTop(game, session->settings, turn);
  AnswerBoard board;
  PrepareAnswerBoard(game, session->settings, board, turn);
  const AnswerResult answer = JudgeAnswer(game, board, text, top);

  // Read, changed and written under the lock of the file's folder: an answer given at the same
  // moment by another call waits, and then adds to this one's file instead of replacing it.
  const std::filesystem::path playersPath = PathFromText(c.operands[1]);
  const FolderLock lock = FolderLock::Take(LockFolderOf(playersPath));
  std::vector<Player> players;
  std::error_code ignored;
  // symlink_status does not follow a link, so a link whose target is missing still counts as
  // present and goes to the reader. With no file at all the list starts empty, and the first
  // answer creates the file.
  if (std::filesystem::exists(std::filesystem::symlink_status(playersPath, ignored)) &&
      !ReadPlayers(playersPath, game, players, streams)) {
    return ExitFailure;
  }
  // Stored whatever the verdict: a refused answer is also kept in the file, and only the output
  // and exit code below differ.
  SetAnswerCell(FindOrAddPlayer(players, name), turn, text);
  if (const int error = WritePlayersFile(playersPath, players, game.turnCount, &lock); error != 0) {
    return Fail(streams, "kan " + TextFromPath(playersPath) + " niet schrijven (" + ErrorText(error) + ")");
  }
  // An answer text may carry a decided score. Such an answer is not reported as refused even when
  // the judgement refused it; its score is printed instead.
  const bool decided = ParseAnswer(text).decidedScore.has_value();
  if (answer.refused && !decided) {
    std::fprintf(streams.results, "%s\n", answer.message.c_str());
    return ExitNegative;
  }
  std::fprintf(streams.results, "%d\n", answer.score);
  return ExitSuccess;
}

}  // namespace rasterbok::cli
