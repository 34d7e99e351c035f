// Game positions for tests, played by the program itself on the Dutch list.
#pragma once

#include <cstdint>

#include "engine/game_state.h"

namespace rasterbok {

// A game of the Dutch list played automatically from a seed until `turns` turns are laid, or,
// with turns 0, until the bag holds at most ten tiles; seed 0 with turns 0 is the first turn,
// nothing played.
GameState PlayedDutchGame(std::uint32_t seed, int turns);

}  // namespace rasterbok
