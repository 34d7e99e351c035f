// Prepared game reader ("<naam>.simultaan"): any bytes are either refused with a message, or a
// game whose text, written again, reads back as the same game with the same seal; and the game it
// holds lays on a board without breaking the state.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/prepared_game.h"
#include "fuzz/fuzz_setup.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PreparedGame game;
  if (!ParsePreparedGameText(InputText(data, size), "partij.simultaan", game).empty()) return 0;
  Require(IsSha256Text(game.sha256));
  Require(IsSha256Text(game.wordListSha256));
  Require(game.turns.size() <= static_cast<std::size_t>(MaxTurns));

  PreparedGame copy = game;
  const std::string text = PreparedGameText(copy);
  Require(copy.sha256 == game.sha256);
  PreparedGame reread;
  Require(ParsePreparedGameText(text, "partij.simultaan", reread).empty());
  Require(reread.sha256 == game.sha256);
  Require(reread.title == game.title);
  Require(reread.turns.size() == game.turns.size());

  GameState state;
  LayPreparedGame(game, Settings{}, SmallWordList(), state);
  return 0;
}
