// Players file loader: any bytes are either refused with a message, leaving the players as they
// were, or read into players a players file can hold, whose file reads back as the same players.
// Whatever was read is judged against a small game, ranked and put on a result page without a
// crash, so every answer cell goes through the answer reader and the move check as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis.h"
#include "engine/answers.h"
#include "engine/ranking.h"
#include "files/game_file.h"
#include "files/players_file.h"
#include "files/result_page.h"
#include "fuzz/fuzz_setup.h"

namespace {

using namespace rasterbok;
using namespace rasterbok::fuzz;

const GameState& Game() {
  static const GameState game = [] {
    GameState state;
    InitGameState(state, SmallWordList(), MinTurnCount);
    LoadGameText(state, Settings{}, "IDNXAET TAXIEND 8 B\nKWEEZBJ BEZWIJKE E 4\nSTEENAR\n");
    return state;
  }();
  return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = InputText(data, size);
  const std::vector<Player> before = {{"Vorige", {"=1"}}};
  std::vector<Player> players = before;
  const std::string message = ParsePlayersText(text, players);
  if (!message.empty()) {
    Require(players == before);
    return 0;
  }
  for (const Player& player : players) {
    Require(IsValidPlayerName(player.name));
    Require(player.answers.size() <= static_cast<std::size_t>(MaxTurns));
    Require(player.answers.empty() || !player.answers.back().empty());
    for (const std::string& cell : player.answers) Require(IsValidAnswerCell(cell));
  }
  std::vector<Player> reread;
  Require(ParsePlayersText(PlayersFileText(players, MinTurnCount), reread).empty());
  Require(reread == players);

  if (players.size() > 64) return 0;  // the judging below is what costs; a few players show it
  EveningResults results;
  ScoreEvening(Game(), Settings{}, players, results);
  const std::vector<RankingEntry> ranking = RankPlayers(players, results);
  Require(ranking.size() == players.size());
  Require(ResultPageText(players, results).ends_with("</BODY></HTML>\n"));
  return 0;
}
