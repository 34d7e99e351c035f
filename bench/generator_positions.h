// The 60 positions of the generator bench: a first turn and games with 5, 10 and 15 turns laid
// (each turn the best move of a rack drawn from the bag), each with five racks of no, one and
// two blanks drawn from the bag that is left. Shared by the benches that time those positions.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "bench/dutch_list.h"
#include "engine/analysis.h"
#include "engine/random.h"

namespace rasterbok::bench {

inline constexpr int GeneratorStages[] = {0, 5, 10, 15};
inline constexpr int GeneratorRacksPerGroup = 5;

// Seven tiles (or fewer letters plus the given blanks) drawn from the bag.
inline std::string DrawFromBag(const Bag& bag, RandomGenerator& random, int blanks, bool withBagBlanks) {
  std::string tiles;
  for (int k = withBagBlanks ? 0 : 1; k < LetterKinds; ++k) {
    tiles.append(std::max(0, bag[k]), k == 0 ? '*' : TileCharacter(k));
  }
  std::string rack(blanks, '*');
  while (static_cast<int>(rack.size()) < RackSize && !tiles.empty()) {
    const std::size_t i = static_cast<std::size_t>(random.Next()) % tiles.size();
    rack += tiles[i];
    tiles.erase(i, 1);
  }
  return rack;
}

// A game of laidTurns turns, each the best move of a drawn rack.
inline GameState PlayGame(int laidTurns, const Settings& settings) {
  GameState state;
  InitGameState(state, DutchList());
  RandomGenerator random;
  random.Seed(2002);
  for (int t = 0; t < laidTurns;) {
    state.turns[t].rack = DrawFromBag(state.bag, random, 0, true);
    StandardRefresh(state, settings);
    if (state.bestMoves.empty()) continue;
    const Move& best = state.bestMoves[0];
    Turn& turn = state.turns[t];
    turn.word = best.word;
    turn.row = best.row;
    turn.column = best.column - 'A' + 1;
    turn.horizontal = best.horizontal;
    ++t;
    StandardRefresh(state, settings);
  }
  return state;
}

struct GeneratorPosition {
  int laid = 0;
  int blanks = 0;
  std::string rack;
};

// The racks of one stage's game, in the order the generator bench registers them.
inline std::vector<GeneratorPosition> GeneratorRacks(int laid, const GameState& game) {
  std::vector<GeneratorPosition> racks;
  for (int blanks = 0; blanks <= 2; ++blanks) {
    RandomGenerator random;
    random.Seed(static_cast<std::uint32_t>(100 * laid + blanks));
    for (int r = 0; r < GeneratorRacksPerGroup; ++r) racks.push_back({laid, blanks, DrawFromBag(game.bag, random, blanks, false)});
  }
  return racks;
}

}  // namespace rasterbok::bench
