/*
 * Sets up a game on the Dutch list, seeds it and lets the automatic player run until the stop
 * callback ends it.
 */
#include "tests/support/played_games.h"

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/settings.h"
#include "tests/support/wordlists.h"

namespace rasterbok {

GameState PlayedDutchGame(std::uint32_t seed, int turns) {
  const Settings settings;
  GameState state;
  InitGameState(state, DutchWordList());
  StandardRefresh(state, settings);
  if (turns == 0 && seed == 0) return state;
  state.random.Seed(seed);
  int laid = 0;
  state.callbacks.moveLaid = [&] { ++laid; };
  state.callbacks.stopRequested = [&] {
    if (turns > 0) return laid == turns;
    int tiles = 0;
    for (std::int32_t count : state.bag) tiles += count;
    return tiles <= 10;
  };
  PlayAutomaticGame(state, settings);
  // The callbacks refer to locals of this call, such as laid, so they must not leave with the
  // state.
  state.callbacks = {};
  return state;
}


}  // namespace rasterbok
